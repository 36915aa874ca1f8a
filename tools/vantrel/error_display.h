// How the calculator shows an error result: the expression, a caret line under the
// error position, and the error code in words.
#pragma once

#include <ostream>
#include <string_view>

#include "vantrel.hpp"

namespace vantrel::calculator {

// Writes the display of error, the error result that Eval gave for text; the code in
// words, e.g. "bracket mismatch" for '$'.
void ShowError(std::ostream& out, std::string_view text, const Value& error);

}  // namespace vantrel::calculator
