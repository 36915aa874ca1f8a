// The callbacks used when the host passes null: every name is the integer 0, and
// assignments go nowhere.
#pragma once

#include "value/context.h"
#include "vantrel.h"

namespace vantrel {

value_t VANTREL_CALLBACK DefaultLookup(const char* name);
void VANTREL_CALLBACK DefaultAssign(const char* name, value_t value);

// The host's callbacks, the defaults in place of null ones.
inline EvalContext ContextOf(lookup_t lookup, assign_t assign) {
  return {lookup ? lookup : DefaultLookup, assign ? assign : DefaultAssign};
}

}  // namespace vantrel
