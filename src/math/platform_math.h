// The mathematical routines each build calls where the platform's own fall short.
//  - Windows DLL: sine, cosine and tangent of its own (trigonometry.h): MinGW-w64's sin
//    and cos run the x87 instructions on the whole argument, whose π has 66 bits, and lose
//    digits far from 0 and near multiples of π/2. MinGW-w64's pow, exp and log, whose x87
//    code needs the unit's 64-bit precision, run with it: a host that set 53 bits (as the
//    Microsoft runtime does) puts pow hundreds of units in the last place off. The 64-bit
//    DLL has a pow of its own (power_x87.h): MinGW-w64's for x86-64 is hundreds of units
//    off for some arguments whatever the precision.
//  - Elsewhere glibc's, which are within one unit already.
#pragma once

#include <cmath>

#include "fpu/precision_scope.h"
#include "math/power_x87.h"
#include "math/trigonometry.h"

namespace vantrel {

#if defined(_WIN32)

inline double SinRoutine(double x) { return Sine(x); }
inline double CosRoutine(double x) { return Cosine(x); }
inline double TanRoutine(double x) { return Tangent(x); }

#if defined(_WIN64)
inline double PowRoutine(double x, double y) { return PowerX87(x, y); }
#else
inline double PowRoutine(double x, double y) {
  const ExtendedPrecisionScope extended;
  return std::pow(x, y);
}
#endif
inline double ExpRoutine(double x) {
  const ExtendedPrecisionScope extended;
  return std::exp(x);
}
inline double LogRoutine(double x) {
  const ExtendedPrecisionScope extended;
  return std::log(x);
}

#else

inline double SinRoutine(double x) { return std::sin(x); }
inline double CosRoutine(double x) { return std::cos(x); }
inline double TanRoutine(double x) { return std::tan(x); }
inline double PowRoutine(double x, double y) { return std::pow(x, y); }
inline double ExpRoutine(double x) { return std::exp(x); }
inline double LogRoutine(double x) { return std::log(x); }

#endif

}  // namespace vantrel
