// Renders the converter's output for the tests: numbers as written (integers with a
// trailing 'i'), names and functions by their text, the unary minus as "neg".
#pragma once

#include <string>

namespace vantrel::testing {

// The postfix list of expression as space-separated tokens, or "error C at P".
std::string PostfixOf(const char* expression);

}  // namespace vantrel::testing
