#include "vantrel.h"

#include "api/evaluate.h"
#include "eval/evaluator.h"
#include "parse/converter.h"
#include "value/context.h"
#include "value/conversions.h"
#include "value/record.h"

namespace vantrel {

value_t Evaluate(const char* expression, lookup_t lookup, assign_t assign) {
  CompileException error{error_code::kOperandExpected, 0};
  if (!expression) return ErrorResult(error);
  const EvalContext context{lookup ? lookup : DefaultLookup, assign ? assign : DefaultAssign};
  TokenBuffer buffer;
  value_t value;
  if (!ParseExpression(expression, buffer, error) ||
      !EvaluatePostfix(context, buffer, value, error)) {
    return ErrorResult(error);
  }
  // Made whole from kind and payload read where they lie: a copy of the whole record
  // right after its narrower writes would wait for them (see StoreRecord).
  if (IsName(value)) [[unlikely]] value = ResolveName(context, value);
  return MakeValue({value.kind, PayloadOf(value)});
}

void EvaluateInto(value_t* result, const char* expression, lookup_t lookup, assign_t assign) {
  WriteResult(result, Evaluate(expression, lookup, assign));
}

}  // namespace vantrel

#if !defined(_WIN32)
// On x86-64 the record comes back in registers, so there is no host record whose
// reserved bytes could be kept; they come back as zero.
extern "C" VANTREL_API value_t Eval(const char* expression, lookup_t lookup, assign_t assign) {
  return vantrel::Evaluate(expression, lookup, assign);
}
#endif
