// The unary branches: the unary minus and the 18 built-in functions.
#pragma once

#include "value/context.h"
#include "value/copies.h"
#include "value/operation.h"
#include "vantrel.h"

namespace vantrel {

// Applies a unary op (IsUnary(op)) to its operand. Math errors are reported, never raised.
value_t ApplyUnary(const EvalContext& context, Op op, const value_t& right);

// The same, a copy of its own for the runs of prepared programs (see value/copies.h).
value_t ApplyUnaryPrepared(const EvalContext& context, Op op, const value_t& right);

}  // namespace vantrel
