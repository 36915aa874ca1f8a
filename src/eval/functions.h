// The unary branches: the unary minus and the 18 built-in functions.
#pragma once

#include "value/context.h"
#include "value/copies.h"
#include "value/operation.h"
#include "vantrel.h"

namespace vantrel {

// Applies a unary op (IsUnary(op)) to its operand into result, which may be the operand
// itself: it is read before result is written. True, as every unary op applies; the shape
// is ApplyBinary's. Math errors are reported, never raised.
bool ApplyUnary(const EvalContext& context, Op op, const value_t& operand, value_t& result);

// The same, a copy of its own for the runs of prepared programs (see value/copies.h).
bool ApplyUnaryPrepared(const EvalContext& context, Op op, const value_t& operand,
                        value_t& result);

// A function other than fix (IsUnary(op), op neither kNegate nor kFix) of its operand
// already read as a real, as ApplyUnaryPrepared applies it to an operand of that value:
// for the steps of a prepared program whose operand is a real.
double FunctionOfRealPrepared(const EvalContext& context, Op op, double x);

// The same for a function of no angle (FunctionInfoOf(op).angle is Angle::kNone), which
// asks the host nothing: without the host's context, so that a step calls it as cheaply
// as the routine itself.
double PlainFunctionPrepared(Op op, double x);

}  // namespace vantrel
