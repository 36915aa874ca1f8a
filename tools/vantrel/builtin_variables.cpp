#include "builtin_variables.h"

#include <numbers>

namespace vantrel::calculator {

namespace {

value_t Real(double r) {
  value_t v{};
  v.kind = VT_REAL;
  v.rval = r;
  return v;
}

}  // namespace

void SetConstants(VariableStore& store) {
  store.Set("pi", Real(std::numbers::pi));
  store.Set("e", Real(std::numbers::e));
}

}  // namespace vantrel::calculator
