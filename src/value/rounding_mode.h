// Whether the host's rounding mode is the default one, asked without a library call.
#pragma once

#include <limits>

namespace vantrel {

// Only when rounding to nearest do 1 + tiny and 1 - tiny both come out as 1. The volatile
// keeps the compiler from deciding it in advance.
inline bool RoundsToNearest() {
  static volatile float smallest = std::numeric_limits<float>::min();
  const float tiny = smallest;
  return tiny + 1.0f == 1.0f - tiny;
}

}  // namespace vantrel
