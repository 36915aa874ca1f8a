// The variables the calculator provides unless --no-presets is given: pi and e from the
// start, and ans, which every result replaces. They are ordinary variables, which the
// user may assign; the library knows nothing of them.
#pragma once

#include <string_view>

#include "variable_store.h"

namespace vantrel::calculator {

inline constexpr std::string_view kLastResultName = "ans";

// Sets pi and e to the doubles nearest to π and e.
void SetConstants(VariableStore& store);

}  // namespace vantrel::calculator
