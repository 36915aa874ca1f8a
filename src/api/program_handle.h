// A prepared program as the C entries receive it, and what a null one gives.
#pragma once

#include "program/program.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

inline const Program* ProgramOf(const vantrel_program_t* program) {
  return reinterpret_cast<const Program*>(program);
}

// The result of a run of a null program: the error of an empty text.
inline RecordHalves NullProgramRecord() { return ErrorRecord({error_code::kOperandExpected, 0}); }

}  // namespace vantrel
