#include "math/power_x87.h"

#include <cmath>

#include "fpu/precision_scope.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "math/power_x87.cpp is x87 code"
#endif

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
    long double t;  // y·log2 |x|, |t| below 1076
    __asm__("fyl2x" : "=t"(t) : "0"(magnitude), "u"(exponent) : "st(1)");
    long double whole;  // t rounded to an integer (the default modes round to nearest)
    __asm__("frndint" : "=t"(whole) : "0"(t));
    const long double fraction = t - whole;  // exact, within ±1/2
    long double fraction_power;              // 2^fraction - 1
    __asm__("f2xm1" : "=t"(fraction_power) : "0"(fraction));
    __asm__("fscale" : "=t"(power) : "0"(fraction_power + 1.0L), "u"(whole));
    power = extended.KeepInside(power);
  }
  const double rounded = static_cast<double>(power);
  return x < 0 && IsOddInteger(y) ? -rounded : rounded;
}

}  // namespace vantrel
