// The first step of the DLL's sine, cosine and tangent: a radian argument as a number of
// quarter turns and what is left over, x = n × π/2 + r with |r| at most about π/4. The
// remainder keeps some 70 correct bits even where x lies closest to a multiple of π/2,
// so that the kernels after it round as if the reduction had been exact.
#pragma once

#include "math/double_double.h"

namespace vantrel {

struct ReducedAngle {
  unsigned quadrant;       // n modulo 4
  DoubleDouble remainder;  // r, with the sign of x
};

// For a finite x below 2^53 in magnitude.
ReducedAngle ReduceByHalfPi(double x);

}  // namespace vantrel
