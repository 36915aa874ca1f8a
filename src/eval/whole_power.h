// x^n for a small whole n by multiplication, rounded once. Each intermediate power is
// held as the unevaluated sum of two doubles, the rounding error of every product kept
// exactly, so that only the final sum rounds: plain repeated multiplication would round
// at every step and drift by several units in the last place.
#pragma once

#include <bit>
#include <cmath>

namespace vantrel {

inline constexpr unsigned kMostMultipliedPower = 64;

struct DoubleDouble {
  double high;
  double low;  // at most half a unit in the last place of high
};

// a × b as the rounded product and its exact rounding error. Without a fused
// multiply-add, Veltkamp's split into halves of 26 bits makes every partial product
// exact (Dekker); neither way holds outside rounding to nearest or for magnitudes near
// the ends of the double range.
inline DoubleDouble ExactProduct(double a, double b) {
  const double product = a * b;
#if defined(__FMA__)
  return {product, std::fma(a, b, -product)};
#else
  auto split = [](double v, double& high, double& low) {
    const double scaled = 134217729.0 * v;  // 2^27 + 1
    high = scaled - (scaled - v);
    low = v - high;
  };
  double a_high, a_low, b_high, b_low;
  split(a, a_high, a_low);
  split(b, b_high, b_low);
  return {product,
          ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low};
#endif
}

inline DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble product = ExactProduct(a.high, b.high);
  const double low = product.low + (a.high * b.low + a.low * b.high);
  const double high = product.high + low;  // |product.high| >= |low|: the sum's error is exact
  return {high, low - (high - product.high)};
}

// For 1 <= n <= kMostMultipliedPower, rounding to nearest, and every power of x up to
// x^n between 2^-500 and 2^500 (the caller checks all three). The result is the exact
// power correctly rounded, but for an error of about n × 2^-104 of it before the last
// rounding.
inline double WholePower(double x, unsigned n) {
  const DoubleDouble base{x, 0.0};
  DoubleDouble power = base;
  for (unsigned bit = std::bit_floor(n) >> 1; bit != 0; bit >>= 1) {
    power = Multiply(power, power);
    if (n & bit) power = Multiply(power, base);
  }
  return power.high;  // already high + low rounded to nearest
}

}  // namespace vantrel
