// A run of a program with one row of values bound to its names: what RunBoundRow gives,
// with the values read without a call where the steps compute reals of reals and every
// value reads as a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "program/names.h"
#include "program/program.h"
#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// values holds a record for each of program.names(), in their order.
RecordHalves RunRow(const EvalContext& host, const Program& program, const value_t* values);

// RunRow's quick way, for an entry that reads the host's modes first and tests them only
// once the values are checked, so that the slow read of the control words overlaps with
// this work, which computes nothing. ReadsInPlace tells whether the steps may read each
// value where it lies: the program's steps compute reals of reals, each name's value is a
// real and "$deg"'s an integer (degrees set to its unit). RunReadRow then runs the steps,
// reading each name's real as reals[i].rval (values itself, or RunRow's copy of the reals
// the values read as).
inline constexpr size_t kRowNames = 64;     // the names a copy of a row keeps
inline constexpr size_t kFrameSlots = 256;  // the slots a run keeps in its frame
void RunReadRow(const Program& program, const value_t* reals, bool degrees, const value_t* values,
                value_t* result);

// The result of a program of no step but its end, its names bound to values, as RunReadRow
// gives it: its failure, or the record of its result (a final name's value, which is no
// name: GivesResultAtOnce).
inline RecordHalves RowResultWithoutSteps(const Program& program, const value_t* values) {
  if (program.failure() != 0) return ErrorRecord({program.failure(), 0});
  const int32_t final_name = program.names().final_name;
  const value_t& record =
      final_name >= 0 ? values[final_name] : program.records()[program.result() / sizeof(value_t)];
  return {record.kind, PayloadOf(record)};
}

// Whether program is no step but its end and gives its result from values at once
// (RowResultWithoutSteps): every such result but a name's value that is itself a name,
// which RunBoundRow follows. Such a program computes nothing, so the host's modes do not
// matter.
inline bool GivesResultAtOnce(const Program& program, const value_t* values) {
  const int32_t final_name = program.names().final_name;
  return !program.has_steps() && (final_name < 0 || !IsName(values[final_name]));
}

// A record in the host's memory word by word: joined first, in a vector register, the two
// words went through the stack and came back with one load that waited for both stores.
inline void WriteWords(value_t* to, RecordHalves halves) {
  uint64_t head = halves.head, payload = halves.payload;
  __asm__("" : "+r"(head), "+r"(payload));  // two words in registers, not one record
  std::memcpy(to, &head, sizeof head);
  std::memcpy(reinterpret_cast<char*>(to) + sizeof head, &payload, sizeof payload);
}

inline bool ReadsInPlace(const Program& program, const value_t* values, bool& degrees) {
  const NameTable& names = program.names();
  if (!names.steps_in_row) return false;
  degrees = false;
  for (uint32_t i = 0; i < names.count; ++i) {
    const value_t& value = values[i];
    if (value.kind == VT_REAL && int32_t(i) != names.degree) [[likely]]
      continue;
    if (value.kind != VT_INT || int32_t(i) != names.degree) return false;
    degrees = value.ival != 0;  // the unit of "$deg" as an integer gives it
  }
  return true;  // so a final name's value is a real, which is no name
}

}  // namespace vantrel
