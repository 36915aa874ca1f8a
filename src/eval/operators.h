// The binary branches: + - * / ^ % \ and the assignment =.
#pragma once

#include "value/context.h"
#include "value/operation.h"
#include "value/path.h"
#include "vantrel.h"

namespace vantrel {

// a + b and a * b with the right operand in the register the result goes to. Of two NaNs
// the processor keeps that register's, so the right operand's comes through, whichever
// order the compiler would have chosen for an operation it may commute: GCC and Clang
// chose differently, and a prepared run must give Eval's bits.
#if defined(__clang__)
// Clang 14 dropped the copy of b into its register for "+x"(b) in the prepared run's
// handlers, which jump to one another (price * quantity gave 0): there the result has a
// register of its own, b moved into it first.
inline double Sum(double a, double b) {
  double sum;
  __asm__("movapd %1, %0\n\taddsd %2, %0" : "=&x"(sum) : "x"(b), "x"(a));
  return sum;
}
inline double Product(double a, double b) {
  double product;
  __asm__("movapd %1, %0\n\tmulsd %2, %0" : "=&x"(product) : "x"(b), "x"(a));
  return product;
}
#else
inline double Sum(double a, double b) {
  __asm__("addsd %1, %0" : "+x"(b) : "x"(a));
  return b;
}
inline double Product(double a, double b) {
  __asm__("mulsd %1, %0" : "+x"(b) : "x"(a));
  return b;
}
#endif

// Applies a binary op to its operands into result, which may be left itself: both are
// read before it is written. False for an op that is not binary (an unknown function)
// and for an assignment whose left operand is no variable name: operations that cannot
// be applied (B, set by the frame). Each path has its copy (value/path.h), instantiated in
// operators.cpp.
template <Path path>
bool ApplyBinary(const EvalContext& context, Op op, const value_t& left, const value_t& right,
                 value_t& result);

// The power rules, out of line: for their own tests (Path::kEval; ApplyBinary has them
// inlined) and for the steps of a prepared program (Path::kProgram).
template <Path path>
double Power(double x, double y);

// The remainder rules, exposed for their own tests.
double Remainder(double x, double y);

// x^n for a whole n from 1 to kMostMultipliedPower, as Power<Path::kProgram>(x, n) gives
// it, for the steps of a prepared program: the tests of the exponent are left to the
// preparation, which knows it.
double PowerToSmallWholeExponent(double x, unsigned n);

}  // namespace vantrel
