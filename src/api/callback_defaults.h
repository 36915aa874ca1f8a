// The callbacks used when the host passes null: every name is the integer 0, and
// assignments go nowhere.
#pragma once

#include "vantrel.h"

namespace vantrel {

value_t VANTREL_CALLBACK DefaultLookup(const char* name);
void VANTREL_CALLBACK DefaultAssign(const char* name, value_t value);

}  // namespace vantrel
