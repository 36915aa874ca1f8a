// The converter: the expression text into its postfix list, with brackets, precedence,
// left grouping and the errors of the text.
#pragma once

#include "value/compile_exception.h"
#include "value/path.h"
#include "value/token_buffer.h"

namespace vantrel {

// Fills buffer's output with the postfix list of text. Returns false, with error set and
// the output abandoned, when the text is no valid expression. When the buffer cannot grow
// for want of memory, throws the CompileException kOutOfMemory at the reading position:
// an operator that needs the room, or the next token after an operand, a function name
// or an opening bracket. One call converts every bracket level, in one pass, where
// the rules describe a call per level.
// Each path has its copy (value/path.h), with the readers inlined into it, instantiated in
// converter.cpp.
template <Path path>
bool ParseExpression(const char* text, TokenBuffer& buffer, CompileException& error);

// The same, with every operator and function token marked with where its text begins
// (TextOffsetOf, value/record.h), for the explanation of an evaluator's error
// (api/failing_operation.h). Off Eval's path.
bool ParseExpressionNotingOffsets(const char* text, TokenBuffer& buffer, CompileException& error);

}  // namespace vantrel
