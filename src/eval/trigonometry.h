// Sine, cosine and tangent of a radian argument below 2^53 in magnitude, computed in
// double arithmetic alone and rounded once: within a hair of half a unit in the last
// place, so nearly always the correctly rounded value, whatever the x87 unit is set to.
#pragma once

#include <cmath>

namespace vantrel {

double Sine(double x);
double Cosine(double x);
double Tangent(double x);

// The routines the trigonometric functions call. MinGW-w64's sin and cos run the x87
// instructions on the whole argument, whose π has 66 bits, and lose digits far from 0 and
// near multiples of π/2; so the DLL takes the ones above. glibc's are as exact.
#if defined(_WIN32)
inline double SinRoutine(double x) { return Sine(x); }
inline double CosRoutine(double x) { return Cosine(x); }
inline double TanRoutine(double x) { return Tangent(x); }
#else
inline double SinRoutine(double x) { return std::sin(x); }
inline double CosRoutine(double x) { return std::cos(x); }
inline double TanRoutine(double x) { return std::tan(x); }
#endif

}  // namespace vantrel
