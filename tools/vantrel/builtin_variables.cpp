/*
 * Puts pi and e into the given store as reals.
 */
#include "builtin_variables.h"

#include <numbers>

namespace vantrel::calculator {

void SetConstants(VariableStore& store) {
  store.Set("pi", vantrel_real(std::numbers::pi));
  store.Set("e", vantrel_real(std::numbers::e));
}

}  // namespace vantrel::calculator
