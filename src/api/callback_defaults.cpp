#include "api/evaluate.h"
#include "value/value.h"

namespace vantrel {

value_t VANTREL_CALLBACK DefaultLookup(const char*) {
  value_t answer = ZeroValue();  // so that the bytes an integer leaves unused are reproducible
  answer.kind = VT_INT;
  answer.ival = 0;
  return answer;
}

void VANTREL_CALLBACK DefaultAssign(const char*, value_t) {}

}  // namespace vantrel
