// Numbers held as the unevaluated sum of two doubles, high + low, for the routines that
// must round only once at the end: each operation keeps the rounding error of its
// double result exactly (sums by Knuth's and Dekker's rules, products by Dekker's), so
// that about 106 bits survive. Every rule here assumes rounding to nearest and
// magnitudes well inside the double range.
#pragma once

#include <cmath>

namespace vantrel {

struct DoubleDouble {
  double high;
  double low;  // at most half a unit in the last place of high
};

// a + b as the rounded sum and its exact rounding error, for |a| >= |b| (Dekker).
inline DoubleDouble ExactSumOrdered(double a, double b) {
  const double sum = a + b;
  return {sum, b - (sum - a)};
}

// a + b as the rounded sum and its exact rounding error, for any a and b (Knuth).
inline DoubleDouble ExactSum(double a, double b) {
  const double sum = a + b;
  const double b_part = sum - a;
  return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// a × b as the rounded product and its exact rounding error. Without a fused
// multiply-add, Veltkamp's split into halves of 26 bits makes every partial product
// exact (Dekker).
inline DoubleDouble ExactProduct(double a, double b) {
  const double product = a * b;
#if defined(__FMA__) || defined(__ARM_FEATURE_FMA)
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
  return {product, ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low};
#endif
}

inline DoubleDouble Multiply(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble product = ExactProduct(a.high, b.high);
  const double low = product.low + (a.high * b.low + a.low * b.high);
  return ExactSumOrdered(product.high, low);  // |product.high| >= |low|
}

inline DoubleDouble Add(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble sum = ExactSum(a.high, b.high);
  return ExactSumOrdered(sum.high, sum.low + (a.low + b.low));
}

inline DoubleDouble Negate(DoubleDouble a) { return {-a.high, -a.low}; }

}  // namespace vantrel
