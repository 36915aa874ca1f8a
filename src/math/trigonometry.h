// Sine, cosine and tangent of a radian argument below 2^53 in magnitude, computed in
// double arithmetic alone and rounded once: within a hair of half a unit in the last
// place, so nearly always the correctly rounded value, whatever the x87 unit is set to.
// The Windows DLL's routines (platform_math.h).
#pragma once

namespace vantrel {

double Sine(double x);
double Cosine(double x);
double Tangent(double x);

}  // namespace vantrel
