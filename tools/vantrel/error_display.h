// How the calculator shows an error result: the expression, a caret line under the
// error position, and what went wrong in words.
#pragma once

#include <ostream>
#include <string_view>

#include "vantrel.hpp"

namespace vantrel::calculator {

// Writes the display of error, the error result that Eval gave for text. label leads
// the last line: "error", or "line 2" for the second line of input from a file or pipe.
// The words are the code's ("bracket mismatch" for '$'), or for the codes that carry no
// position the cause the text shows ("unknown function \"foo\"") where one is found.
void ShowError(std::ostream& out, std::string_view text, const Value& error,
               std::string_view label = "error");

}  // namespace vantrel::calculator
