// The C entries of runs with bound values, in the Linux libraries only: a program's names,
// one row of values, a table of columns. Each checks its arguments first and then runs in
// the default floating-point modes as Eval does, the host's callbacks in the host's own.
#include "vantrel.h"

#include "api/callback_defaults.h"
#include "api/program_handle.h"
#include "base/attributes.h"
#include "fpu/host_environment.h"
#include "program/names.h"
#include "program/program.h"
#include "program/row_runner.h"
#include "program/table_runner.h"
#include "value/record.h"

namespace {

using vantrel::NullProgramRecord;
using vantrel::Program;
using vantrel::ProgramOf;

size_t NameCount(const vantrel_program_t* program) {
  return program ? ProgramOf(program)->names().count : 0;
}

bool IsValid(const vantrel_column_t& column, size_t rows) {
  switch (column.kind) {
    case VANTREL_COLUMN_VALUE: return true;
    case VANTREL_COLUMN_REALS:
    case VANTREL_COLUMN_INTEGERS: return column.rows >= rows && (column.data || rows == 0);
    default: return false;
  }
}

// A row whose values are not all read in place, or a host in other modes: out of the
// entry's way, so that the entry itself keeps no registers of its own.
VANTREL_COLD void RunRowOtherwise(bool default_modes, const Program& prepared,
                                  const vantrel_value_t* values, vantrel_lookup_t lookup,
                                  vantrel_assign_t assign, vantrel_value_t* result) {
  if (default_modes) {
    vantrel::WriteWords(result,
                        vantrel::RunRow(vantrel::ContextOf(lookup, assign), prepared, values));
    return;
  }
  const auto run = [&prepared, values](vantrel_lookup_t l, vantrel_assign_t a) {
    return vantrel::RunRow(vantrel::ContextOf(l, a), prepared, values);
  };
  vantrel::WriteWords(result, vantrel::RunInDefaultModesScope(run, lookup, assign));
}

}  // namespace

extern "C" VANTREL_API size_t vantrel_names(const vantrel_program_t* program,
                                            const char* const** names) {
  if (names) *names = program ? ProgramOf(program)->names().texts : nullptr;
  return NameCount(program);
}

extern "C" VANTREL_API int vantrel_run_row(const vantrel_program_t* program,
                                           const vantrel_value_t* values, size_t count,
                                           vantrel_lookup_t lookup, vantrel_assign_t assign,
                                           vantrel_value_t* result) {
  if (count != NameCount(program)) return VANTREL_RUN_WRONG_COUNT;
  if (!program) {
    *result = vantrel::MakeValue(NullProgramRecord());
    return VANTREL_RUN_DONE;
  }
  const Program& prepared = *ProgramOf(program);
  if (vantrel::GivesResultAtOnce(prepared, values)) {
    // Nothing is computed, so the host's modes need no test.
    vantrel::WriteWords(result, vantrel::RowResultWithoutSteps(prepared, values));
    return VANTREL_RUN_DONE;
  }
  // The control words are read first and tested once the values are checked
  // (RunInDefaultModes reads and tests at once): the slow read of MXCSR overlaps with the
  // check (docs/performance.md).
  const vantrel::ControlWords host = vantrel::ReadControlWords();
  bool degrees = false;
  const bool in_place = vantrel::ReadsInPlace(prepared, values, degrees);
  if (host.AreDefault() && in_place) [[likely]] {
    vantrel::RunReadRow(prepared, values, degrees, values, result);
  } else {
    RunRowOtherwise(host.AreDefault(), prepared, values, lookup, assign, result);
  }
  return VANTREL_RUN_DONE;
}

extern "C" VANTREL_API int vantrel_run_table(const vantrel_program_t* program,
                                             const vantrel_column_t* columns, size_t count,
                                             vantrel_value_t* results, size_t rows,
                                             vantrel_lookup_t lookup, vantrel_assign_t assign) {
  if (count != NameCount(program)) return VANTREL_RUN_WRONG_COUNT;
  for (size_t i = 0; i < count; ++i) {
    if (!IsValid(columns[i], rows)) return VANTREL_RUN_BAD_COLUMN;
  }
  if (!program) {
    for (size_t r = 0; r < rows; ++r) results[r] = vantrel::MakeValue(NullProgramRecord());
    return VANTREL_RUN_DONE;
  }
  const Program& prepared = *ProgramOf(program);
  const auto run = [&prepared, columns, results, rows](vantrel_lookup_t l, vantrel_assign_t a) {
    vantrel::RunTable(vantrel::ContextOf(l, a), prepared, columns, results, rows);
    return 0;
  };
  vantrel::RunInDefaultModes(run, lookup, assign);
  return VANTREL_RUN_DONE;
}
