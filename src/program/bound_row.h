// A run of a program whose names are answered by position from a row of values: what
// RunProgram gives with a lookup that answers the program's names()[i] with values[i] and
// passes any other name (a later link of a name chain) to the host's lookup.
#pragma once

#include "program/program.h"
#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// values holds one record for each of program.names(), in their order.
RecordHalves RunBoundRow(const EvalContext& host, const Program& program, const value_t* values);

}  // namespace vantrel
