// WholePower's multiplications on a processor with fused multiply-add: the rounding error
// of each product is one fma instead of Veltkamp's split, and every other operation is
// the same, in the same order, so that the result is the same double. This file alone is
// compiled for such a processor, without contraction of the other operations; it uses
// nothing shared with the rest of the library, which never runs code compiled for it
// unless the processor has it (kProcessorHasFma).
#include "math/whole_power_fma.h"

#include <immintrin.h>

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

void WholePowersWithFma(const double* x, unsigned n, double* out, size_t count) {
  const unsigned top = (1u << (31 - __builtin_clz(n))) >> 1;
  size_t i = 0;
  // Multiply's operations on four rows at once, in the same order: the same doubles.
  const __m256d sign = _mm256_set1_pd(-0.0);
  for (; i + 4 <= count; i += 4) {
    const __m256d base = _mm256_loadu_pd(x + i);
    __m256d high = base, low = _mm256_setzero_pd();
    auto multiply = [&](__m256d b_high, __m256d b_low) {
      const __m256d product = _mm256_mul_pd(high, b_high);
      const __m256d error = _mm256_fmadd_pd(high, b_high, _mm256_xor_pd(product, sign));
      const __m256d cross = _mm256_add_pd(_mm256_mul_pd(high, b_low), _mm256_mul_pd(low, b_high));
      const __m256d l = _mm256_add_pd(error, cross);
      const __m256d sum = _mm256_add_pd(product, l);
      low = _mm256_sub_pd(l, _mm256_sub_pd(sum, product));
      high = sum;
    };
    for (unsigned bit = top; bit != 0; bit >>= 1) {
      multiply(high, low);
      if (n & bit) multiply(base, _mm256_setzero_pd());
    }
    _mm256_storeu_pd(out + i, high);
  }
  for (; i < count; ++i) out[i] = WholePowerWithFma(x[i], n);
}

}  // namespace vantrel

#endif
