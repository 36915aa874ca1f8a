#include "eval/operators.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/attributes.h"
#include "eval/math_error.h"
#include "fpu/precision_scope.h"
#include "math/extended_precision.h"
#include "math/platform_math.h"
#include "math/whole_power.h"
#include "value/conversions.h"

namespace vantrel {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Below this magnitude a subnormal counts as zero for the power and remainder rules.
constexpr double kCountsAsZeroBelow = 0x1p-1026;
// y × ln|x| at or beyond this is out of the double range.
constexpr long double kPowerLimit = 709.78125L;

bool IsZeroOrSubnormal(double x) { return std::fabs(x) < std::numeric_limits<double>::min(); }
bool IsInfOrNaN(double x) { return !std::isfinite(x); }

// A bound on |log2 x^y|: for a normal x = m × 2^e with m in [1, 2), |log2|x|| < |e| + 1.
double PowerMagnitudeBound(double x, double y) {
  const int exponent = static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF) - 1023;
  return std::fabs(y) * (std::abs(exponent) + 1);
}

// True when |y × ln|x|| is certainly below the limit, so that the exact product, which
// takes an extended-precision logarithm, is not needed: 1000 × ln 2 ≈ 693 leaves ample room.
bool FarFromPowerLimit(double x, double y) { return PowerMagnitudeBound(x, y) <= 1000.0; }

// Small whole exponents are formed by multiplication, which is faster than the general
// routine and as exact; every power on the way stays within 2^±500, where the products
// WholePower takes are exact (rounding to nearest, as every call computes).
bool SuitsWholePower(double x, double y) {
  return y >= 1.0 && y <= kMostMultipliedPower && static_cast<unsigned>(y) == y &&
         PowerMagnitudeBound(x, y) <= 500.0;
}

// y × ln|x|, the logarithm and the product rounded to 64 significant bits: by the x87
// unit where the processor has one, else from the quadruple-precision logarithm in
// integers, exactly.
long double PowerMagnitude(double x, double y) {
#if LDBL_MANT_DIG == 64
  const ExtendedPrecisionScope extended;
  return extended.KeepInside(static_cast<long double>(extended.KeepInside(y)) *
                             std::log(std::fabs(static_cast<long double>(x))));
#else
  const long double log_x = std::log(std::fabs(static_cast<long double>(x)));
  return ToLongDouble(Multiply(ToExtended(y), ToExtended(log_x)));
#endif
}

int32_t IntegerDivide(int32_t left, int32_t right) {
  // Neither case may trap; both give a defined integer instead.
  if (right == 0) return 0;
  if (left == std::numeric_limits<int32_t>::min() && right == -1) return left;
  return left / right;
}

// + - * /: left converted before right.
template <typename Operation>
bool Arithmetic(const EvalContext& context, const value_t& left, const value_t& right,
                value_t& result, Operation operation) {
  const double a = ToReal(context, left);
  StoreReal(&result, operation(a, ToReal(context, right)));
  return true;
}

// The power rules, tested in this order; the platform's pow is called only in the last.
// One instance for each path (see ApplyPlainFunction), inlined into that path's
// ApplyBinary and Power.
template <Path path>
VANTREL_ALWAYS_INLINE double ApplyPower(double x, double y) {
  if (IsZeroOrSubnormal(x)) {
    if (std::signbit(y)) return ReportMathError(MathError::kDomain, "pow", kInfinity);
    if (std::isnan(y) || y >= kCountsAsZeroBelow) return 0.0;
    return ReportMathError(MathError::kDomain, "pow", 1.0);
  }
  if (IsInfOrNaN(x)) {
    if (std::signbit(y)) return ReportMathError(MathError::kUnderflow, "pow", 0.0);
    return ReportMathError(MathError::kOverflow, "pow", kInfinity);
  }
  if (IsZeroOrSubnormal(y)) return 1.0;
  if (IsInfOrNaN(y)) return ReportMathError(MathError::kOverflow, "pow", kInfinity);
  if (x < 0 && (std::fabs(y) >= 0x1p63 || std::trunc(y) != y)) {
    return ReportMathError(MathError::kDomain, "pow", kErrorNaN);
  }
  if (FarFromPowerLimit(x, y)) {
    return SuitsWholePower(x, y) ? WholePower(x, static_cast<unsigned>(y)) : PowRoutine(x, y);
  }
  const long double magnitude = PowerMagnitude(x, y);
  if (magnitude >= kPowerLimit) return ReportMathError(MathError::kOverflow, "pow", kInfinity);
  if (magnitude <= -kPowerLimit) return ReportMathError(MathError::kUnderflow, "pow", 0.0);
  return PowRoutine(x, y);
}

}  // namespace

// A flags boundary: PowerToSmallWholeExponent, which knows its exponent whole, gets every
// flag that the rules' comparisons raise (docs/performance.md).
template <Path path>
VANTREL_FLAGS_BOUNDARY VANTREL_NO_MERGE double Power(double x, double y) {
  return ApplyPower<path>(x, y);
}

template double Power<Path::kEval>(double, double);
template double Power<Path::kProgram>(double, double);

double PowerToSmallWholeExponent(double x, unsigned n) {
  // For a finite x of normal size ApplyPower takes the same test before WholePower.
  const double y = n;
  if (std::isnormal(x) && PowerMagnitudeBound(x, y) <= 500.0) [[likely]]
    return WholePower(x, n);
  return Power<Path::kProgram>(x, y);
}

namespace {

// Whether x is a positive normal number, read from its bits (a comparison would raise the
// denormal flag for a subnormal, where the rules raise it only in their own order).
bool IsPositiveNormal(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  return (bits >> 52) != 0 && (bits >> 52) < 0x7FF;
}

// ApplyPower where x and y are positive normal numbers: the rules' tests of x and y (which
// raise no flag for such numbers) left out, the others made in their order, so that the
// result and the flags are the rules'. A whole y goes through the rules whole.
VANTREL_ALWAYS_INLINE double PowerOfPositiveNormals(double x, double y) {
  const bool whole = y >= 1.0 && y <= kMostMultipliedPower && static_cast<unsigned>(y) == y;
  if (!whole && FarFromPowerLimit(x, y)) return PowRoutine(x, y);
  return ApplyPower<Path::kProgram>(x, y);
}

}  // namespace

void PowerOverRows(const double* x, size_t x_step, const double* y, size_t y_step, double* out,
                   size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const double base = x[i * x_step], exponent = y[i * y_step];
    out[i] = IsPositiveNormal(base) && IsPositiveNormal(exponent)
                 ? PowerOfPositiveNormals(base, exponent)
                 : ApplyPower<Path::kProgram>(base, exponent);
  }
}

namespace {

// PowerToSmallWholeExponent's test for WholePower, on the bits alone: a normal x whose
// PowerMagnitudeBound(x, n) is at most 500, n × (|e| + 1) <= 500 for the exponent e (both
// factors whole, the product exact), so |e| <= 500 / n - 1, within the normal exponents.
struct WholePowerTest {
  explicit WholePowerTest(unsigned n) : span(2 * (500 / n - 1)), lowest(1023 - (500 / n - 1)) {}
  bool Takes(double x) const {
    const auto field = unsigned((std::bit_cast<uint64_t>(x) >> 52) & 0x7FF);
    return field - lowest <= span;
  }
  unsigned span, lowest;
};

}  // namespace

void WholePowerOverRows(const double* x, unsigned exponent, double* out, size_t n) {
  const WholePowerTest test(exponent);
  unsigned refused = 0;
  for (size_t i = 0; i < n; ++i) refused |= !test.Takes(x[i]);
  const bool every_row = refused == 0;
#if defined(VANTREL_WHOLE_POWER_WITH_FMA) && !defined(__FMA__)
  if (every_row && exponent > 2 && kProcessorHasFma) {
    WholePowersWithFma(x, exponent, out, n);
    return;
  }
#endif
  if (every_row && exponent == 2) {
    // The square, WholePower's one product, two rows an instruction.
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 <= n; i += 2) {
      const __m128d v = _mm_loadu_pd(x + i);
      _mm_storeu_pd(out + i, _mm_mul_pd(v, v));
    }
#endif
    for (; i < n; ++i) out[i] = x[i] * x[i];
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    out[i] =
        test.Takes(x[i]) ? WholePower(x[i], exponent) : PowerToSmallWholeExponent(x[i], exponent);
  }
}

double Remainder(double x, double y) {
  if (std::fabs(y) < kCountsAsZeroBelow) return 0.0;
  if (IsInfOrNaN(y)) return x;
  if (std::fabs(x) < kCountsAsZeroBelow) return 0.0;
  if (IsInfOrNaN(x)) return 0.0;
  return std::fmod(x, y);  // exact: the remainder is always representable
}

template <Path path>
VANTREL_NO_MERGE bool ApplyBinary(const EvalContext& context, Op op, const value_t& left,
                                  const value_t& right, value_t& result) {
  switch (op) {
    case Op::kAdd: return Arithmetic(context, left, right, result, Sum);
    case Op::kSubtract: return Arithmetic(context, left, right, result, Difference);
    case Op::kMultiply: return Arithmetic(context, left, right, result, Product);
    case Op::kDivide: return Arithmetic(context, left, right, result, Quotient);
    case Op::kPower: {
      const double y = ToReal(context, right);  // the exponent is converted first
      StoreReal(&result, ApplyPower<path>(ToReal(context, left), y));
      return true;
    }
    case Op::kRemainder: {
      const double y = ToReal(context, right);
      StoreReal(&result, Remainder(ToReal(context, left), y));
      return true;
    }
    case Op::kIntegerDivide: {
      const int32_t a = ToInteger(context, left);
      StoreInteger(&result, IntegerDivide(a, ToInteger(context, right)));
      return true;
    }
    case Op::kAssign: {
      // The left operand names the variable that receives the value; anything else there
      // cannot be assigned to.
      if (!IsName(left)) return false;
      const value_t value = ResolveName(context, right);
      context.assign(NameText(left).text, value);
      result = value;
      return true;
    }
    default: return false;  // an unknown function, which no binary op is
  }
}

template bool ApplyBinary<Path::kEval>(const EvalContext&, Op, const value_t&, const value_t&,
                                       value_t&);
template bool ApplyBinary<Path::kProgram>(const EvalContext&, Op, const value_t&, const value_t&,
                                          value_t&);

}  // namespace vantrel
