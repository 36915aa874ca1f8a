#include "eval/evaluator.h"

#include "eval/functions.h"
#include "eval/operators.h"
#include "parse/token.h"
#include "value/value.h"

namespace vantrel {

namespace {

// The common frame of every operation: check the arity, pop the operands (right first),
// let the branch compute, push its one result. stack[0, depth) is the operand stack.
bool ApplyOperator(const EvalContext& context, const value_t& token, value_t* stack,
                   size_t& depth, CompileException& error) {
  const Op op = OpOf(token);
  const int arity = token.arity;
  if (arity < 1) {
    error = {error_code::kCannotApply, 0};
    return false;
  }
  const value_t right = stack[--depth];
  if (IsUnary(op)) {
    stack[depth++] = ApplyFunction(context, op, right);
    return true;
  }
  if (arity < 2 || op == Op::kUnknownFunction) {
    error = {error_code::kCannotApply, 0};
    return false;
  }
  const value_t left = stack[--depth];
  if (!ApplyBinary(context, op, left, right, stack[depth])) {
    error = {error_code::kCannotApply, 0};
    return false;
  }
  ++depth;
  return true;
}

}  // namespace

bool EvaluatePostfix(const EvalContext& context, TokenBuffer& buffer, value_t& result,
                     CompileException& error) {
  value_t* const list = buffer.output();
  const size_t size = buffer.output_size();
  size_t depth = 0;
  for (size_t i = 0; i < size; ++i) {
    if (!IsToken(list[i])) {
      list[depth++] = list[i];  // depth <= i: only entries already read are overwritten
      continue;
    }
    const value_t token = list[i];
    if (static_cast<ptrdiff_t>(depth) < token.arity) {
      error = {error_code::kTooFewOperands, 0};
      return false;
    }
    if (!ApplyOperator(context, token, list, depth, error)) return false;
  }
  // An empty list cannot come from the converter; it counts as the integer 0.
  result = depth ? list[depth - 1] : MakeInteger(0);
  return true;
}

}  // namespace vantrel
