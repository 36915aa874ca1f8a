// A run of a program with one row of values bound to its names: what RunBoundRow gives,
// with the values read without a call where the steps compute reals of reals and every
// value reads as a number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "program/names.h"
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
// ReadRow is inline up to the first value that is not a real (or "$deg"), where
// ReadRowFrom goes on.
inline constexpr size_t kRowNames = 64;     // the names a row read so keeps
inline constexpr size_t kFrameSlots = 256;  // the slots a run keeps in its frame
struct RowReals {
  double reals[kRowNames];
  bool degrees;  // "$deg" answered with degree mode
};
bool ReadRowFrom(const Program& program, const value_t* values, RowReals& row, uint32_t first);
RecordHalves RunReadRow(const Program& program, const RowReals& row, const value_t* values);

inline bool ReadRow(const Program& program, const value_t* values, RowReals& row) {
  const NameTable& names = program.names();
  if (!names.steps_in_bulk || names.count > kRowNames || program.real_slots() > kFrameSlots ||
      program.result_mode() == Mode::kRecordSlot) {
    return false;
  }
  row.degrees = false;
  for (uint32_t i = 0; i < names.count; ++i) {
    const value_t& value = values[i];
    if (value.kind == VT_REAL && int32_t(i) != names.degree) [[likely]] {
      row.reals[i] = value.rval;
    } else if (value.kind == VT_INT && int32_t(i) == names.degree) {
      row.degrees = value.ival != 0;  // the unit of "$deg" as an integer gives it
    } else {
      return ReadRowFrom(program, values, row, i);
    }
  }
  return names.final_name < 0 || !IsName(values[names.final_name]);
}

}  // namespace vantrel
