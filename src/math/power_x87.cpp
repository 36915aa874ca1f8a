#include "math/power_x87.h"

#include <cmath>

#include "arch/x86.h"
#include "fpu/precision_scope.h"

namespace vantrel {

namespace {

// Whether the integer y is odd; beyond 2^53 every double is even.
bool IsOddInteger(double y) {
  const double magnitude = std::fabs(y);
  return magnitude < 0x1p53 && (static_cast<long long>(magnitude) & 1) != 0;
}

}  // namespace

double PowerX87(double x, double y) {
  if (x == 0) return 0.0;  // y > 0 here; log2 0 would be -inf
  long double power;
  {
    // The host may have set 53 bits; every step below needs the unit's 64.
    const ExtendedPrecisionScope extended;
    const long double magnitude = extended.KeepInside(std::fabs(static_cast<long double>(x)));
    const long double exponent = extended.KeepInside(static_cast<long double>(y));
    const long double t = x86::X87YTimesLog2X(exponent, magnitude);  // |t| below 1076
    const long double whole = x86::X87RoundToInteger(t);  // the default modes: to nearest
    const long double fraction = t - whole;               // exact, within ±1/2
    power = x86::X87Scale(x86::X87TwoToTheMinusOne(fraction) + 1.0L, whole);
    power = extended.KeepInside(power);
  }
  const double rounded = static_cast<double>(power);
  return x < 0 && IsOddInteger(y) ? -rounded : rounded;
}

}  // namespace vantrel
