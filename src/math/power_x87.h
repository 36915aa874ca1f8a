// x^y for the 64-bit Windows DLL, whose MinGW-w64 pow is off by hundreds of units in the
// last place for some arguments: computed as 2^(y·log2 |x|) by the x87 unit's own
// instructions with a 64-bit significand, and rounded once to double, within one unit.
#pragma once

namespace vantrel {

// For finite x and finite y whose result is a normal or subnormal double (the cases the
// language's pow and curt hand on, operators.cpp and functions.cpp): for x < 0, y is an
// integer; for x = 0 (curt), y is positive and the result +0.
double PowerX87(double x, double y);

}  // namespace vantrel
