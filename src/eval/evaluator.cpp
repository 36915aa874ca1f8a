#include "eval/evaluator.h"

#include "base/attributes.h"
#include "eval/functions.h"
#include "eval/operators.h"
#include "value/record.h"

namespace vantrel {

namespace {

// The operand stack lives in the postfix list itself, from its start up to top: only
// entries already read are overwritten.
struct OperandStack {
  value_t* const bottom;
  value_t* top;

  ptrdiff_t size() const { return top - bottom; }
};

// The common frame of every operation: check the arity, take the operands (right on top),
// let the unary or binary branch compute, leave its one result in their place. Returns
// false with error set when the token finds too few operands (A) or cannot be applied
// (B). An unknown function is no binary op either, so ApplyBinary refuses it.
VANTREL_ALWAYS_INLINE bool ApplyOperator(const EvalContext& context, const value_t& token,
                                         OperandStack& stack, uint8_t& code) {
  const Op op = OpOf(token);
  const int arity = token.arity;
  if (stack.size() < arity) {
    code = error_code::kTooFewOperands;
    return false;
  }
  value_t* const top = stack.top;
  if (IsUnary(op)) {
    // The converter gives every unary op its one operand; a list built by hand may not.
    if (arity < 1 || !ApplyUnary<Path::kEval>(context, op, top[-1], top[-1])) {
      code = error_code::kCannotApply;
      return false;
    }
    return true;
  }
  // The result takes the left operand's place; both are read before it is written.
  if (arity < 2 || !ApplyBinary<Path::kEval>(context, op, top[-2], top[-1], top[-2])) {
    code = error_code::kCannotApply;
    return false;
  }
  stack.top = top - 1;
  return true;
}

}  // namespace

// Kept out of Eval, whose frame its spill slots would enlarge, under the parse as well.
VANTREL_OUT_OF_LINE bool EvaluatePostfix(const EvalContext& context, TokenBuffer& buffer,
                                         value_t& result, CompileException& error) {
  value_t* const list = buffer.output();
  const value_t* const end = list + buffer.output_size();
  OperandStack stack{list, list};
  for (const value_t* entry = list; entry != end; ++entry) {
    if (!IsToken(*entry)) {
      *stack.top++ = *entry;  // operands, names among them, stay as they are
      continue;
    }
    uint8_t code;
    if (!ApplyOperator(context, *entry, stack, code)) {
      error = {code, 0};
      return false;
    }
  }
  // An empty list cannot come from the converter; it counts as the integer 0.
  result = stack.size() != 0 ? stack.top[-1] : MakeInteger(0);
  return true;
}

}  // namespace vantrel
