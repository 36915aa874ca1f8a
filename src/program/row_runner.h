// A run of a program with one row of values bound to its names: what RunBoundRow gives,
// with the values read without a call where the steps compute reals of reals and every
// value reads as a number.
#pragma once

#include <cstddef>

#include "program/program.h"
#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// values holds a record for each of program.names(), in their order.
RecordHalves RunRow(const EvalContext& host, const Program& program, const value_t* values);

// RunRow in two parts, for an entry that reads the host's modes first and tests them only
// once the values are read, so that the slow read of the control words overlaps with this
// work, which computes nothing. ReadRow reads each value as the real a step reads (false
// where the program or a value needs RunBoundRow); RunReadRow runs the steps.
inline constexpr size_t kRowNames = 64;  // the names a row read so keeps
struct RowReals {
  double reals[kRowNames];
  bool degrees;  // "$deg" answered with degree mode
};
bool ReadRow(const Program& program, const value_t* values, RowReals& row);
RecordHalves RunReadRow(const Program& program, const RowReals& row, const value_t* values);

}  // namespace vantrel
