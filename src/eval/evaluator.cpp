#include "eval/evaluator.h"

#include "eval/functions.h"
#include "eval/operators.h"
#include "value/record.h"

namespace vantrel {

// The common frame of every operation: check the arity, take the operands (the right one
// on top), let the branch compute, leave its one result in their place. The operand
// stack is [list, top) in the list itself: only entries already read are overwritten.
bool EvaluatePostfix(const EvalContext& context, TokenBuffer& buffer, value_t& result,
                     CompileException& error) {
  value_t* const list = buffer.output();
  const value_t* const end = list + buffer.output_size();
  auto fail = [&](uint8_t code) {
    error = {code, 0};
    return false;
  };
  value_t* top = list;
  for (const value_t* entry = list; entry != end; ++entry) {
    if (!IsToken(*entry)) {
      *top++ = *entry;
      continue;
    }
    const Op op = OpOf(*entry);
    const int arity = entry->arity;
    if (top - list < arity) return fail(error_code::kTooFewOperands);
    if (IsUnary(op)) {
      if (arity < 1) return fail(error_code::kCannotApply);
      top[-1] = ApplyFunction(context, op, top[-1]);
      continue;
    }
    // An unknown function is no binary op either, so ApplyBinary refuses it. The result
    // takes the left operand's place; both are read before it is written.
    if (arity < 2 || !ApplyBinary(context, op, top[-2], top[-1], top[-2])) {
      return fail(error_code::kCannotApply);
    }
    --top;
  }
  // An empty list cannot come from the converter; it counts as the integer 0.
  result = top != list ? top[-1] : MakeInteger(0);
  return true;
}

}  // namespace vantrel
