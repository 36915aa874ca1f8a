// Finds the built-in function a name stands for.
#pragma once

#include <cstdint>

#include "value/operation.h"

namespace vantrel {

// The built-in function of that packed name (see PackName), or nullptr.
const FunctionInfo* FindFunction(uint64_t word);

}  // namespace vantrel
