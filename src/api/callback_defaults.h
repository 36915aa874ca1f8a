// The callbacks used when the host passes null: every name is the integer 0, and
// assignments go nowhere.
#pragma once

#include "value/context.h"
#include "vantrel.h"

namespace vantrel {

value_t VANTREL_CALLBACK DefaultLookup(const char* name);
void VANTREL_CALLBACK DefaultAssign(const char* name, value_t value);

// A call's context: the host's callbacks, or the defaults where it passed null.
inline EvalContext ContextWithDefaults(lookup_t lookup, assign_t assign) {
  return {lookup ? lookup : DefaultLookup, assign ? assign : DefaultAssign};
}

}  // namespace vantrel
