// The binary branches: + - * / ^ % \ and the assignment =.
#pragma once

#include <cstddef>

#include "fpu/environment.h"
#include "value/context.h"
#include "value/operation.h"
#include "value/path.h"
#include "vantrel.h"

namespace vantrel {

// + - * / are fpu's Sum, Difference, Product and Quotient: the same NaN results on every
// processor, and a prepared run gives Eval's bits.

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

// For a run over the rows of a table: the power of x[i * x_step] to y[i * y_step] (a step
// of 0 for one operand of every row) into out[i], and x[i] to a small whole exponent, for
// each of n rows: what Power<Path::kProgram> and PowerToSmallWholeExponent give for each,
// with the same messages and flags.
void PowerOverRows(const double* x, size_t x_step, const double* y, size_t y_step, double* out,
                   size_t n);
void WholePowerOverRows(const double* x, unsigned exponent, double* out, size_t n);

// The remainder rules, exposed for their own tests.
double Remainder(double x, double y);

// x^n for a whole n from 1 to kMostMultipliedPower, as Power<Path::kProgram>(x, n) gives
// it, for the steps of a prepared program: the tests of the exponent are left to the
// preparation, which knows it.
double PowerToSmallWholeExponent(double x, unsigned n);

}  // namespace vantrel
