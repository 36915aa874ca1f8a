// What the library's evaluator cannot point at: its codes too few operands (A) and cannot
// apply operation (B) carry position 0, so the calculator looks for their cause in the
// text itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::calculator {

struct ErrorCause {
  char code = 0;             // the library's code for it, A or B
  std::size_t position = 0;  // the offset in the text, not reduced modulo 256
  std::string words;         // e.g. unknown function "foo"
  std::string advice;        // how to mend it, where the words do not say; may be empty
};

// The cause of the evaluator's error code in text, which read without fault, as the
// library finds it (FindFailingOperation): for A the operator left without an operand, as
// the first of two prefix operators in "- -x" and "sin -x"; for B an unknown function or
// an '=' without a variable name on its left. Nothing for another code, or when the
// library finds another.
std::optional<ErrorCause> FindErrorCause(std::string_view text, char code);

}  // namespace vantrel::calculator
