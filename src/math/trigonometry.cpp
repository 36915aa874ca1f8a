#include "math/trigonometry.h"

#include <cstddef>

#include "math/double_double.h"
#include "math/half_pi_reduction.h"

namespace vantrel {

namespace {

// Below this magnitude sin x and tan x round to x, and cos x to 1.
constexpr double kNegligibleAngle = 0x1p-27;

// The Taylor series on |r| <= π/4, summed in double-double where a term still matters to
// some 70 bits, in plain doubles beyond; the first term left out is below 2^-77 of the sum.
//   sin r = r + r^3 × (-1/3! + z/5! - z^2/7! + ...),  z = r^2
//   cos r = 1 - z/2 + z^2 × (1/4! - z/6! + z^2/8! - ...)
constexpr double kSineTail[] = {  // 1/21!, -1/19!, ..., 1/9!
    0x1.71B8EF6DCF572p-66, -0x1.2F49B46814157p-57, 0x1.952C77030AD4Ap-49, -0x1.AE7F3E733B81Fp-41,
    0x1.6124613A86D09p-33, -0x1.AE64567F544E4p-26, 0x1.71DE3A556C734p-19};
constexpr DoubleDouble kSineHead[] = {  // -1/7!, 1/5!, -1/3!
    {-0x1.A01A01A01A01Ap-13, -0x1.A01A01A01A01Ap-73},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57}};
constexpr double kCosineTail[] = {  // 1/20!, -1/18!, ..., -1/10!
    0x1.E542BA4020225p-62,  -0x1.6827863B97D97p-53, 0x1.AE7F3E733B81Fp-45,
    -0x1.93974A8C07C9Dp-37, 0x1.1EED8EFF8D898p-29,  -0x1.27E4FB7789F5Cp-22};
constexpr DoubleDouble kCosineHead[] = {  // 1/8!, -1/6!, 1/4!
    {0x1.A01A01A01A01Ap-16, 0x1.A01A01A01A01Ap-76},
    {-0x1.6C16C16C16C17p-10, 0x1.F49F49F49F49Fp-65},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59}};

template <size_t kTail, size_t kHead>
DoubleDouble Series(DoubleDouble z, const double (&tail)[kTail],
                    const DoubleDouble (&head)[kHead]) {
  double sum = tail[0];
  for (size_t i = 1; i < kTail; ++i) sum = tail[i] + z.high * sum;
  DoubleDouble total{sum, 0.0};
  for (const DoubleDouble& coefficient : head) total = Add(Multiply(total, z), coefficient);
  return total;
}

// sin(r) for r = high + low, |r| <= π/4; sin(high + low) = sin(high) + low × cos(high),
// where cos(high) is needed to a few digits only.
DoubleDouble SineKernel(DoubleDouble r) {
  const DoubleDouble z = ExactProduct(r.high, r.high);
  const DoubleDouble cube = Multiply(z, {r.high, 0.0});
  const DoubleDouble odd = Multiply(cube, Series(z, kSineTail, kSineHead));
  const double cosine = 1.0 - z.high * (0.5 - z.high * (1.0 / 24 - z.high * (1.0 / 720)));
  const DoubleDouble sum = ExactSumOrdered(r.high, odd.high);
  return ExactSumOrdered(sum.high, sum.low + (odd.low + r.low * cosine));
}

// cos(r) for r = high + low, |r| <= π/4; cos(high + low) = cos(high) - low × sin(high).
DoubleDouble CosineKernel(DoubleDouble r) {
  const DoubleDouble z = ExactProduct(r.high, r.high);
  const DoubleDouble even = Multiply(Multiply(z, z), Series(z, kCosineTail, kCosineHead));
  const double sine = r.high * (1.0 - z.high * (1.0 / 6 - z.high * (1.0 / 120)));
  const DoubleDouble first = ExactSumOrdered(1.0, -0.5 * z.high);  // exact halving
  const DoubleDouble sum = ExactSumOrdered(first.high, even.high);
  return ExactSumOrdered(sum.high,
                         sum.low + (first.low + (even.low - (0.5 * z.low + r.low * sine))));
}

// a / b rounded once: the quotient's first part, then the rest of the dividend over b.
double Quotient(DoubleDouble a, DoubleDouble b) {
  const double first = a.high / b.high;
  const DoubleDouble taken = ExactProduct(first, b.high);
  const double rest = (((a.high - taken.high) - taken.low) + a.low) - first * b.low;
  return first + rest / b.high;
}

}  // namespace

double Sine(double x) {
  if (x > -kNegligibleAngle && x < kNegligibleAngle) return x;
  const ReducedAngle reduced = ReduceByHalfPi(x);
  const DoubleDouble value =
      reduced.quadrant & 1 ? CosineKernel(reduced.remainder) : SineKernel(reduced.remainder);
  return reduced.quadrant & 2 ? -value.high : value.high;
}

double Cosine(double x) {
  if (x > -kNegligibleAngle && x < kNegligibleAngle) return 1.0;
  const ReducedAngle reduced = ReduceByHalfPi(x);
  const DoubleDouble value =
      reduced.quadrant & 1 ? SineKernel(reduced.remainder) : CosineKernel(reduced.remainder);
  return (reduced.quadrant + 1) & 2 ? -value.high : value.high;
}

double Tangent(double x) {
  if (x > -kNegligibleAngle && x < kNegligibleAngle) return x;
  const ReducedAngle reduced = ReduceByHalfPi(x);
  const DoubleDouble sine = SineKernel(reduced.remainder);
  const DoubleDouble cosine = CosineKernel(reduced.remainder);
  return reduced.quadrant & 1 ? -Quotient(cosine, sine) : Quotient(sine, cosine);
}

}  // namespace vantrel
