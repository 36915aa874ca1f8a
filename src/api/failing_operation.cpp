#include "api/failing_operation.h"

#include "parse/converter.h"
#include "parse/name_reader.h"
#include "value/record.h"
#include "value/token_buffer.h"

namespace vantrel {

namespace {

FailingOperation Failing(uint8_t code, const char* text, const value_t& token) {
  const size_t position = TextOffsetOf(token);
  const char* const start = text + position;
  const bool unary = IsUnary(OpOf(token)) || OpOf(token) == Op::kUnknownFunction;
  // A function's name runs on; the minus and the binary operators are one character.
  const char* const end = unary && OpOf(token) != Op::kNegate ? ReadName(start).end : start + 1;
  return {char(code), position, std::string_view(start, size_t(end - start)), unary};
}

}  // namespace

std::optional<FailingOperation> FindFailingOperation(const char* text) {
  TokenBuffer buffer;
  CompileException error{};
  try {
    if (!ParseExpressionNotingOffsets(text, buffer, error)) return std::nullopt;
  } catch (const CompileException&) {
    return std::nullopt;  // the lists need more memory than there is
  }
  // The frame of every operation as the evaluator applies it (ApplyOperator), on a stack
  // in the list itself that keeps only whether an operand is a name: a computed result
  // never is.
  value_t* const list = buffer.output();
  const value_t* const end = list + buffer.output_size();
  value_t* top = list;
  for (const value_t* entry = list; entry != end; ++entry) {
    if (!IsToken(*entry)) {
      *top++ = *entry;
      continue;
    }
    const Op op = OpOf(*entry);
    const ptrdiff_t arity = entry->arity;
    if (top - list < arity) return Failing(error_code::kTooFewOperands, text, *entry);
    const bool applies = IsUnary(op) ? arity >= 1
                                     : arity >= 2 && op != Op::kUnknownFunction &&
                                           (op != Op::kAssign || IsName(top[-2]));
    if (!applies) return Failing(error_code::kCannotApply, text, *entry);
    top -= arity;
    StoreInteger(top++, 0);
  }
  return std::nullopt;
}

}  // namespace vantrel
