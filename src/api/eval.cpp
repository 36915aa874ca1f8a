#include "vantrel.h"

#include "api/context.h"
#include "eval/evaluator.h"
#include "parse/converter.h"
#include "value/value.h"

namespace vantrel {

namespace {

value_t MakeErrorResult(const CompileException& error) {
  value_t v = ZeroValue();
  v.kind = VT_KIND_ERROR;
  std::memcpy(v.error_text, "Error", 6);
  v.code = error.code;
  v.position = error.position;
  return v;
}

}  // namespace

void EvaluateInto(value_t* result, const char* expression, lookup_t lookup, assign_t assign) {
  CompileException error{error_code::kOperandExpected, 0};
  if (!expression) {
    WriteResult(result, MakeErrorResult(error));
    return;
  }
  const EvalContext context{lookup ? lookup : DefaultLookup, assign ? assign : DefaultAssign,
                            expression};
  TokenBuffer buffer;
  value_t value;
  if (!ParseExpression(expression, buffer, error) ||
      !EvaluatePostfix(context, buffer, value, error)) {
    WriteResult(result, MakeErrorResult(error));
    return;
  }
  WriteResult(result, ResolveName(context, value));
}

}  // namespace vantrel

#if !defined(_WIN32)
// On x86-64 the record comes back in registers, so there is no host record whose
// reserved bytes could be kept; they come back as zero.
extern "C" VANTREL_API value_t Eval(const char* expression, lookup_t lookup, assign_t assign) {
  value_t result = vantrel::ZeroValue();
  vantrel::EvaluateInto(&result, expression, lookup, assign);
  return result;
}
#endif
