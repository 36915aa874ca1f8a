// The binary branches: + - * / ^ % \ and the assignment =.
#pragma once

#include "fpu/environment.h"
#include "value/context.h"
#include "value/copies.h"
#include "value/operation.h"
#include "vantrel.h"

namespace vantrel {

// + - * / are fpu's Sum, Difference, Product and Quotient: the same NaN results on every
// processor, and a prepared run gives Eval's bits.

// Applies a binary op to its operands into result, which may be left itself: both are
// read before it is written. False for an op that is not binary (an unknown function)
// and for an assignment whose left operand is no variable name: operations that cannot
// be applied (B, set by the frame).
bool ApplyBinary(const EvalContext& context, Op op, const value_t& left, const value_t& right,
                 value_t& result);

// The power and remainder rules, exposed for their own tests.
double Power(double x, double y);
double Remainder(double x, double y);

// The same as ApplyBinary and Power, each a copy of its own for the runs of prepared
// programs (see value/copies.h).
bool ApplyBinaryPrepared(const EvalContext& context, Op op, const value_t& left,
                         const value_t& right, value_t& result);
double PowerPrepared(double x, double y);

// x^n for a whole n from 1 to kMostMultipliedPower, as PowerPrepared(x, n) gives it: the
// tests of the exponent are left to the preparation, which knows it.
double WholePowerPrepared(double x, unsigned n);

}  // namespace vantrel
