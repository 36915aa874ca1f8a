#include "api/callback_defaults.h"
#include "value/record.h"

namespace vantrel {

value_t VANTREL_CALLBACK DefaultLookup(const char*) {
  return MakeInteger(0);  // every byte but kind zero, so that the answer is reproducible
}

void VANTREL_CALLBACK DefaultAssign(const char*, value_t) {}

}  // namespace vantrel
