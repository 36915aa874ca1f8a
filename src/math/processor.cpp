// What the processor has, read once at load, for the files compiled for more than the
// baseline processor: read here, in a file compiled for every processor, since code of
// those files may not run at all where the processor lacks what they were compiled for.
#include "math/rows_avx.h"
#include "math/whole_power_fma.h"

namespace vantrel {

#if defined(VANTREL_WHOLE_POWER_WITH_FMA)
// Read once at load; a call before then finds false and multiplies without fma.
const bool kProcessorHasFma = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") != 0;
}();
#endif

#if defined(VANTREL_ROWS_WITH_AVX)
// Read once at load; a table run before then takes its rows without AVX.
const bool kProcessorHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

}  // namespace vantrel
