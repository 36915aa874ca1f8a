// Runs a postfix list on an operand stack.
#pragma once

#include "value/compile_exception.h"
#include "value/context.h"
#include "value/token_buffer.h"

namespace vantrel {

// Evaluates the postfix list in buffer's output into result (a variable name comes back
// unresolved). The operand stack lives in the list itself, below the token being read,
// so evaluation needs no memory of its own. Returns false with error set when an
// operation finds too few operands (A) or cannot be applied (B).
bool EvaluatePostfix(const EvalContext& context, TokenBuffer& buffer, value_t& result,
                     CompileException& error);

}  // namespace vantrel
