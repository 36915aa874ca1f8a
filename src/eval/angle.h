// Degree mode: the trigonometric functions work in degrees while the host answers
// "$deg" with a value that ToInteger makes non-zero.
#pragma once

#include "math/extended_precision.h"
#include "value/context.h"
#include "value/conversions.h"
#include "vantrel.h"

namespace vantrel {

// Whether the host answers "$deg" with degree mode: the one lookup of an angle function.
inline bool DegreeMode(const EvalContext& context) {
  return ToInteger(context, context.lookup("$deg")) != 0;
}

// An angle read as a real, in radians. Asks for "$deg" once.
double AngleInRadians(const EvalContext& context, double x);

// An angle in radians, in the unit degree mode selects. Asks for "$deg" once.
double AngleOut(const EvalContext& context, double radians);

// The constants, exactly: pi as a double, 1/180 and 1/pi (the reciprocal of that double)
// rounded to 64 significant bits, as x87 numbers and as the Extended that the processors
// without an x87 unit compute with.
inline constexpr double kPi = 0x1.921FB54442D18p+1;
inline constexpr long double kOneOver180 = 0xB60B60B60B60B60Bp-71L;
inline constexpr long double kOneOverPi = 0xA2F9836E4E4416F4p-65L;
inline constexpr Extended kOneOver180Extended{false, -71, 0xB60B60B60B60B60B};
inline constexpr Extended kOneOverPiExtended{false, -65, 0xA2F9836E4E4416F4};

// (x × a) × b, both products rounded to 64 significant bits, then rounded to a double:
// the degree conversions. By the x87 unit where the processor has one, else in integers
// to the same double.
double ExtendedProducts(double x, double a, long double b, Extended b_extended);

// The conversions of degree mode without its lookup: an angle in degrees to radians, and
// back, as AngleInRadians and AngleOut make them in degree mode.
inline double DegreesToRadians(double x) {
  return ExtendedProducts(x, kPi, kOneOver180, kOneOver180Extended);
}
inline double RadiansToDegrees(double radians) {
  return ExtendedProducts(radians, 180.0, kOneOverPi, kOneOverPiExtended);
}

}  // namespace vantrel
