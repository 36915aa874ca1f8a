// A run of a program over a table: one column of values for each of its names, and a
// result for every row, each exactly what the run with that row's values bound gives
// (RunBoundRow), with the callback calls and math-error messages in row order.
#pragma once

#include <cstddef>

#include "program/program.h"
#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// columns holds one valid column (its kind known, its data as long as rows) for each of
// program.names(), in their order. Without the memory a run over a block of rows needs,
// every result is the out-of-memory error result.
void RunTable(const EvalContext& host, const Program& program, const vantrel_column_t* columns,
              value_t* results, size_t rows);

}  // namespace vantrel
