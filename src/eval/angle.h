// Degree mode: the trigonometric functions work in degrees while the host answers
// "$deg" with a value that ToInteger makes non-zero.
#pragma once

#include "value/context.h"
#include "value/conversions.h"
#include "vantrel.h"

namespace vantrel {

// Whether the host answers "$deg" with degree mode: the one lookup of an angle function.
inline bool DegreeMode(const EvalContext& context) {
  return ToInteger(context, context.lookup("$deg")) != 0;
}

// The conversions of degree mode: an angle in degrees to radians, and back.
double DegreesToRadians(double x);
double RadiansToDegrees(double radians);

// An angle read as a real, in radians. Asks for "$deg" once.
double AngleInRadians(const EvalContext& context, double x);

// An angle in radians, in the unit degree mode selects. Asks for "$deg" once.
double AngleOut(const EvalContext& context, double radians);

// The constants, exactly: pi as a double, 1/180 and 1/pi (the reciprocal of that double)
// rounded to 64 significant bits.
inline constexpr double kPi = 0x1.921FB54442D18p+1;
inline constexpr long double kOneOver180 = 0xB60B60B60B60B60Bp-71L;
inline constexpr long double kOneOverPi = 0xA2F9836E4E4416F4p-65L;

}  // namespace vantrel
