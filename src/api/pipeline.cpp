#include "api/pipeline.h"

#include "api/callback_defaults.h"
#include "eval/evaluator.h"
#include "parse/converter.h"
#include "value/context.h"
#include "value/conversions.h"
#include "value/record.h"

namespace vantrel {

value_t RunPipeline(const char* expression, lookup_t lookup, assign_t assign) {
  CompileException error{error_code::kOperandExpected, 0};
  if (!expression) return ErrorResult(error);
  const EvalContext context = ContextOf(lookup, assign);
  TokenBuffer buffer;
  value_t value;
  bool parsed;
  try {
    parsed = ParseExpression<Path::kEval>(expression, buffer, error);
  } catch (const CompileException& out_of_memory) {  // the only error the converter throws
    return ErrorResult(out_of_memory);
  }
  if (!parsed || !EvaluatePostfix(context, buffer, value, error)) return ErrorResult(error);
  // Made whole from kind and payload read where they lie: a copy of the whole record
  // right after its narrower writes would wait for them (see StoreRecord).
  if (IsName(value)) [[unlikely]]
    value = ResolveName(context, value);
  return MakeValue({value.kind, PayloadOf(value)});
}

void RunPipelineInto(value_t* result, const char* expression, lookup_t lookup, assign_t assign) {
  WriteResult(result, RunPipeline(expression, lookup, assign));
}

}  // namespace vantrel
