// The unary branches: the unary minus and the 18 built-in functions.
#pragma once

#include <cstddef>

#include "value/context.h"
#include "value/operation.h"
#include "value/path.h"
#include "vantrel.h"

namespace vantrel {

// Applies a unary op (IsUnary(op)) to its operand into result, which may be the operand
// itself: it is read before result is written. True, as every unary op applies; the shape
// is ApplyBinary's. Math errors are reported, never raised. Each path has its copy
// (value/path.h), instantiated in functions.cpp.
template <Path path>
bool ApplyUnary(const EvalContext& context, Op op, const value_t& operand, value_t& result);

// The functions of a real, as ApplyUnary<path> applies them to an operand of that value:
// an angle function (FunctionInfoOf(op).angle is not Angle::kNone), which asks for "$deg",
// and any other function but fix, which asks the host nothing and so takes no context.
// Out of line for the steps of a prepared program, whose operand is a real: instantiated
// for Path::kProgram only.
template <Path path>
double AngleFunction(const EvalContext& context, Op op, double x);
template <Path path>
double PlainFunction(Op op, double x);

// Any function but fix of each of x[0..n) into out, "$deg" answered for all of them
// (degrees or not): what AngleFunction and PlainFunction give for each,
// with the same messages, for a run over the rows of a table.
void FunctionOverRows(Op op, bool degrees, const double* x, double* out, size_t n);

// sin, cos, tan or an inverse of x, "$deg" answered with degrees or not: FunctionOverRows
// for one real, without the loop.
double AngleFunctionInUnit(Op op, bool degrees, double x);

}  // namespace vantrel
