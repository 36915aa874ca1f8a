// A run of a program with one row of values bound to its names: what RunBoundRow gives,
// with the values read without a call where the steps compute reals of reals and every
// value reads as a number.
#pragma once

#include "program/program.h"
#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// values holds a record for each of program.names(), in their order.
RecordHalves RunRow(const EvalContext& host, const Program& program, const value_t* values);

}  // namespace vantrel
