// The library's entry as the two platform shims call it, and the callbacks it uses when
// the host passes none.
#pragma once

#include "vantrel.h"

namespace vantrel {

// The callbacks used when the host passes null: every name is the integer 0, and
// assignments go nowhere.
value_t VANTREL_CALLBACK DefaultLookup(const char* name);
void VANTREL_CALLBACK DefaultAssign(const char* name, value_t value);

// Runs the whole pipeline on expression and returns kind and payload of the result, its
// reserved bytes zero. Memory that cannot be had gives an error result like the errors of
// the text; an exception thrown by a callback passes through, with nothing leaked.
value_t Evaluate(const char* expression, lookup_t lookup, assign_t assign);

// Runs the whole pipeline on expression and writes kind and payload of the result into
// *result, leaving its reserved bytes as they were. An exception thrown by a callback
// passes through, with nothing written and nothing leaked.
void EvaluateInto(value_t* result, const char* expression, lookup_t lookup, assign_t assign);

}  // namespace vantrel
