#include "math/whole_power_fma.h"

#if defined(VANTREL_WHOLE_POWER_WITH_FMA)

namespace vantrel {

// Read once at load; a call before then finds false and multiplies without fma.
const bool kProcessorHasFma = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") != 0;
}();

}  // namespace vantrel

#endif
