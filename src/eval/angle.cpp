#include "eval/angle.h"

#include <cfloat>

#include "fpu/precision_scope.h"
#include "value/conversions.h"

namespace vantrel {

static_assert(LDBL_MANT_DIG == 64, "the degree conversions need 80-bit extended precision");

// Both products are formed in extended precision, in this order, and rounded once.
double DegreesToRadians(double x) {
  const ExtendedPrecisionScope extended;
  const long double radians =
      (static_cast<long double>(extended.KeepInside(x)) * kPi) * kOneOver180;
  return extended.KeepInside(static_cast<double>(radians));
}

double RadiansToDegrees(double radians) {
  const ExtendedPrecisionScope extended;
  const long double degrees =
      (static_cast<long double>(extended.KeepInside(radians)) * 180.0L) * kOneOverPi;
  return extended.KeepInside(static_cast<double>(degrees));
}

double AngleInRadians(const EvalContext& context, double x) {
  if (!DegreeMode(context)) return x;
  return DegreesToRadians(x);
}

double AngleOut(const EvalContext& context, double radians) {
  if (!DegreeMode(context)) return radians;
  return RadiansToDegrees(radians);
}

}  // namespace vantrel
