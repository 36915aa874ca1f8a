#include "eval/angle.h"

#include <cfloat>
#include <cmath>

#include "fpu/precision_scope.h"
#include "value/conversions.h"

namespace vantrel {

// Both products in this order, each rounded to 64 bits, and the result rounded once more.
#if LDBL_MANT_DIG == 64

double ExtendedProducts(double x, double a, long double b, Extended) {
  const ExtendedPrecisionScope extended;
  const long double product = (static_cast<long double>(extended.KeepInside(x)) * a) * b;
  return extended.KeepInside(static_cast<double>(product));
}

#else

double ExtendedProducts(double x, double a, long double, Extended b) {
  // Zero, infinities and NaN come through the products unchanged but for the sign and a
  // NaN's quiet bit, as in a double product.
  if (x == 0 || !std::isfinite(x)) return x * a;
  return ToDouble(Multiply(Multiply(ToExtended(x), ToExtended(a)), b));
}

#endif

double AngleInRadians(const EvalContext& context, double x) {
  if (!DegreeMode(context)) return x;
  return DegreesToRadians(x);
}

double AngleOut(const EvalContext& context, double radians) {
  if (!DegreeMode(context)) return radians;
  return RadiansToDegrees(radians);
}

}  // namespace vantrel
