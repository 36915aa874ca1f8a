// Callbacks that count their calls, for the tests that a call must not reach the host: a
// lookup answers the real 1.
#pragma once

#include "support/values.h"
#include "vantrel.h"

namespace vantrel::testing {

inline int callback_calls = 0;

inline value_t VANTREL_CALLBACK CountingLookup(const char*) {
  ++callback_calls;
  return Real(1.0);
}

inline void VANTREL_CALLBACK CountingAssign(const char*, value_t) { ++callback_calls; }

}  // namespace vantrel::testing
