// The calculator's side of Eval: lookup answers from the variable store, assign stores,
// and "$deg" answers the degree-mode switch.
#pragma once

#include <ostream>
#include <string>

#include "variable_store.h"
#include "vantrel.h"

namespace vantrel::calculator {

// Evaluates text against store. A name the store does not hold counts as the integer 0,
// with one warning line per name and evaluation on warnings.
value_t EvaluateWith(VariableStore& store, const std::string& text, std::ostream& warnings);

}  // namespace vantrel::calculator
