// Where Eval's evaluator stops: its codes too few operands (A) and cannot apply operation
// (B) carry position 0, so a host that shows the error, as the calculator does, asks here
// for the operation at fault. Internal: in the static library, not exported.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vantrel {

struct FailingOperation {
  char code;               // 'A' or 'B', as Eval gives it
  std::size_t position;    // where the operation's token begins, not reduced modulo 256
  std::string_view token;  // as written: an operator's character, a function's whole name
  bool unary;              // the minus or a function, which takes one operand
};

// The operation at which Eval stops with A or B on text, found by the library's own
// converter and the evaluator's rules: A for an operation left without its operands, as
// the first of two prefixes in "- -x" and "sin -x"; B for an unknown function, or an '='
// without a variable's name on its left. Nothing when the text reads with another error
// (or needs more memory than there is) or evaluates without either.
std::optional<FailingOperation> FindFailingOperation(const char* text);

}  // namespace vantrel
