// x^n for a small whole n by multiplication, rounded once. Each intermediate power is
// held as the unevaluated sum of two doubles, the rounding error of every product kept
// exactly, so that only the final sum rounds: plain repeated multiplication would round
// at every step and drift by several units in the last place.
#pragma once

#include <bit>

#include "math/double_double.h"
#include "math/whole_power_fma.h"

namespace vantrel {

inline constexpr unsigned kMostMultipliedPower = 64;

// For 1 <= n <= kMostMultipliedPower and every power of x up to x^n between 2^-500 and
// 2^500 (the caller checks both), rounding to nearest, as every call computes. The result
// is the exact power correctly rounded, but for an error of about n × 2^-104 of it before
// the last rounding.
inline double WholePowerByParts(double x, unsigned n) {
  const DoubleDouble base{x, 0.0};
  DoubleDouble power = base;
  for (unsigned bit = std::bit_floor(n) >> 1; bit != 0; bit >>= 1) {
    power = Multiply(power, power);
    if (n & bit) power = Multiply(power, base);
  }
  return power.high;  // already high + low rounded to nearest
}

// The same, by the quickest way that gives the same double.
inline double WholePower(double x, unsigned n) {
  // The square is the one product, whose rounding is the exact square's: the same
  // double as the two-part product gives, at the cost of one multiplication.
  if (n == 2) return x * x;
#if defined(VANTREL_WHOLE_POWER_WITH_FMA) && !defined(__FMA__)
  // A build for processors without fused multiply-add takes it where this one has it:
  // a third of the operations, the same double.
  if (kProcessorHasFma) return WholePowerWithFma(x, n);
#endif
  return WholePowerByParts(x, n);
}

}  // namespace vantrel
