// WholePower's multiplications on a processor with fused multiply-add: the rounding error
// of each product is one fma instead of Veltkamp's split, and every other operation is
// the same, in the same order, so that the result is the same double. This file alone is
// compiled for such a processor, without contraction of the other operations; it uses
// nothing shared with the rest of the library, which never runs code compiled for it
// unless the processor has it (kProcessorHasFma).
#include "math/whole_power_fma.h"

#if defined(VANTREL_WHOLE_POWER_WITH_FMA)

namespace vantrel {

namespace {

struct Parts {
  double high;
  double low;
};

// double_double.h's Multiply, its exact product by fma.
Parts Multiply(Parts a, Parts b) {
  const double product = a.high * b.high;
  const double error = __builtin_fma(a.high, b.high, -product);
  const double low = error + (a.high * b.low + a.low * b.high);
  const double sum = product + low;
  return {sum, low - (sum - product)};
}

}  // namespace

double WholePowerWithFma(double x, unsigned n) {
  const Parts base{x, 0.0};
  Parts power = base;
  for (unsigned bit = (1u << (31 - __builtin_clz(n))) >> 1; bit != 0; bit >>= 1) {
    power = Multiply(power, power);
    if (n & bit) power = Multiply(power, base);
  }
  return power.high;
}

}  // namespace vantrel

#endif
