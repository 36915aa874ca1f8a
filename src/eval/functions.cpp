#include "eval/functions.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "base/attributes.h"
#include "eval/angle.h"
#include "eval/math_error.h"
#include "math/platform_math.h"
#include "value/conversions.h"

namespace vantrel {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The exponent of "curt": 1/3 rounded to the nearest double, which lies below 1/3.
constexpr double kOneThird = std::bit_cast<double>(uint64_t{0x3FD5555555555555});

// Thresholds at and beyond which results count as out of range.
constexpr double kHyperbolicOverflow = 710.4755859375;
constexpr double kExpOverflow = 709.7822265625;
constexpr double kExpUnderflow = -708.39599609375;
// Beyond this magnitude a radian argument has no meaningful fraction of a turn left.
constexpr double kTrigonometricLimit = 0x1p53;

// The standard routines neither report nor return these results at the edges, so every
// check and special result is made before they are called.
double Sqrt(double x, std::string_view routine) {
  if (x < 0) return ReportMathError(MathError::kDomain, routine, kErrorNaN);
  return std::sqrt(x);
}

double Curt(double x, std::string_view routine) {
  if (!std::isfinite(x)) return ReportMathError(MathError::kOverflow, routine, kInfinity);
  if (x < 0) return ReportMathError(MathError::kDomain, routine, kErrorNaN);
  return PowRoutine(x, kOneThird);
}

double Trigonometric(Op op, double x, std::string_view routine) {
  if (!(std::fabs(x) < kTrigonometricLimit))
    return ReportMathError(MathError::kTloss, routine, kErrorNaN);
  switch (op) {
    case Op::kSin: return SinRoutine(x);
    case Op::kCos: return CosRoutine(x);
    default: return TanRoutine(x);
  }
}

double InverseTrigonometric(Op op, double x, std::string_view routine) {
  if (op != Op::kAtan && !(std::fabs(x) <= 1)) {
    return ReportMathError(MathError::kDomain, routine, kErrorNaN);
  }
  switch (op) {
    case Op::kAsin: return std::asin(x);
    case Op::kAcos: return std::acos(x);
    default: return std::atan(x);
  }
}

double Sinh(double x, std::string_view routine) {
  if (!(std::fabs(x) < kHyperbolicOverflow)) {
    return ReportMathError(MathError::kOverflow, routine, std::copysign(kInfinity, x));
  }
  return std::sinh(x);
}

double Cosh(double x, std::string_view routine) {
  if (!(std::fabs(x) < kHyperbolicOverflow)) {
    return ReportMathError(MathError::kOverflow, routine, kInfinity);
  }
  return std::cosh(x);
}

double Exp(double x, std::string_view routine) {
  if (x >= kExpOverflow) return ReportMathError(MathError::kOverflow, routine, kInfinity);
  if (x <= kExpUnderflow) return ReportMathError(MathError::kUnderflow, routine, 0.0);
  return ExpRoutine(x);
}

// ln and log share their checks; only the routine and its name differ.
double Logarithm(double x, std::string_view routine, double (*log)(double)) {
  if (x == 0) return ReportMathError(MathError::kSing, routine, -kInfinity);
  if (x < 0) return ReportMathError(MathError::kDomain, routine, kErrorNaN);
  if (x == kInfinity) return ReportMathError(MathError::kOverflow, routine, kInfinity);
  return log(x);
}

double Frac(double x) {
  if (x == 0 || !std::isfinite(x)) return 0.0;
  return std::fmod(x, 1.0);
}

// The functions of no angle, whose result is x's alone. Each template here has one
// instance for each path, inlined into that path's ApplyUnary (value/path.h).
template <Path path>
VANTREL_ALWAYS_INLINE double ApplyPlainFunction(Op op, double x) {
  const FunctionInfo& info = FunctionInfoOf(op);
  switch (op) {
    case Op::kSqrt: return Sqrt(x, info.routine);
    case Op::kCurt: return Curt(x, info.routine);
    case Op::kSinh: return Sinh(x, info.routine);
    case Op::kCosh: return Cosh(x, info.routine);
    case Op::kTanh: return std::tanh(x);
    case Op::kExp: return Exp(x, info.routine);
    case Op::kLn: return Logarithm(x, info.routine, [](double y) { return LogRoutine(y); });
    case Op::kLog: return Logarithm(x, info.routine, [](double y) { return std::log10(y); });
    case Op::kAbs: return std::fabs(x);
    case Op::kInt: return std::floor(x);
    default:
      assert(op == Op::kFrac);  // the only function left
      return Frac(x);
  }
}

// sin, cos and tan of an angle in the unit "$deg" selects, and their inverses giving one.
template <Path path>
VANTREL_ALWAYS_INLINE double ApplyAngleFunction(const EvalContext& context, Op op, double x) {
  const FunctionInfo& info = FunctionInfoOf(op);
  if (info.angle == Angle::kArgument) {
    return Trigonometric(op, AngleInRadians(context, x), info.routine);
  }
  return AngleOut(context, InverseTrigonometric(op, x, info.routine));
}

// Every function but fix, of its operand already read as a real (for the angle
// functions, before "$deg" is asked).
template <Path path>
VANTREL_ALWAYS_INLINE double ApplyFunctionOfReal(const EvalContext& context, Op op, double x) {
  if (FunctionInfoOf(op).angle != Angle::kNone) return ApplyAngleFunction<path>(context, op, x);
  return ApplyPlainFunction<path>(op, x);
}

template <Path path>
double ApplyFunction(const EvalContext& context, Op op, const value_t& operand) {
  return ApplyFunctionOfReal<path>(context, op, ToReal(context, operand));
}

}  // namespace

template <Path path>
VANTREL_NO_MERGE bool ApplyUnary(const EvalContext& context, Op op, const value_t& operand,
                                 value_t& result) {
  if (op == Op::kNegate) {
    StoreReal(&result, -ToReal(context, operand));
  } else if (op == Op::kFix) {
    // "fix" reads its operand as an integer, every other function as a real; each operand
    // is converted once, since a name's lookup is seen by the host.
    StoreInteger(&result, ToInteger(context, operand));
  } else {
    StoreReal(&result, ApplyFunction<path>(context, op, operand));
  }
  return true;
}

template <Path path>
double AngleFunction(const EvalContext& context, Op op, double x) {
  return ApplyAngleFunction<path>(context, op, x);
}

template <Path path>
double PlainFunction(Op op, double x) {
  return ApplyPlainFunction<path>(op, x);
}

template bool ApplyUnary<Path::kEval>(const EvalContext&, Op, const value_t&, value_t&);
template bool ApplyUnary<Path::kProgram>(const EvalContext&, Op, const value_t&, value_t&);
template double AngleFunction<Path::kProgram>(const EvalContext&, Op, double);
template double PlainFunction<Path::kProgram>(Op, double);

namespace {

// An angle function of one real in the unit "$deg" was answered with.
VANTREL_ALWAYS_INLINE double AngleInUnit(Op op, const FunctionInfo& info, bool degrees, double x) {
  if (info.angle == Angle::kArgument) {
    return Trigonometric(op, degrees ? DegreesToRadians(x) : x, info.routine);
  }
  const double radians = InverseTrigonometric(op, x, info.routine);
  return degrees ? RadiansToDegrees(radians) : radians;
}

}  // namespace

double AngleFunctionInUnit(Op op, bool degrees, double x) {
  return AngleInUnit(op, FunctionInfoOf(op), degrees, x);
}

void FunctionOverRows(Op op, bool degrees, const double* x, double* out, size_t n) {
  const FunctionInfo& info = FunctionInfoOf(op);
  // A loop for each kind of angle, so that inside each the kind is known.
  if (info.angle == Angle::kArgument) {
    for (size_t i = 0; i < n; ++i) out[i] = AngleInUnit(op, info, degrees, x[i]);
  } else if (info.angle == Angle::kResult) {
    for (size_t i = 0; i < n; ++i) out[i] = AngleInUnit(op, info, degrees, x[i]);
  } else {
    // One instance of the switch for each op, each a loop of its own.
    switch (op) {
#define VANTREL_OVER_ROWS(function)                                    \
  case Op::function:                                                   \
    for (size_t i = 0; i < n; ++i)                                     \
      out[i] = ApplyPlainFunction<Path::kProgram>(Op::function, x[i]); \
    break;
      VANTREL_OVER_ROWS(kSqrt)
      VANTREL_OVER_ROWS(kCurt)
      VANTREL_OVER_ROWS(kSinh)
      VANTREL_OVER_ROWS(kCosh)
      VANTREL_OVER_ROWS(kTanh)
      VANTREL_OVER_ROWS(kExp)
      VANTREL_OVER_ROWS(kLn)
      VANTREL_OVER_ROWS(kLog)
      VANTREL_OVER_ROWS(kAbs)
      VANTREL_OVER_ROWS(kInt)
#undef VANTREL_OVER_ROWS
      default:
        for (size_t i = 0; i < n; ++i) out[i] = ApplyPlainFunction<Path::kProgram>(op, x[i]);
        break;
    }
  }
}

}  // namespace vantrel
