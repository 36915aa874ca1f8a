// The C entries of prepared expressions, in the Linux libraries only: the Windows DLL
// exports Eval alone. Each runs in the default floating-point modes as Eval does, the
// host's callbacks in the host's own.
#include "vantrel.h"

#include "api/callback_defaults.h"
#include "api/program_handle.h"
#include "base/attributes.h"
#include "fpu/host_environment.h"
#include "program/program.h"
#include "value/context.h"
#include "value/record.h"

namespace {

using vantrel::Program;
using vantrel::ProgramOf;

vantrel_value_t Prepare(const char* expression, vantrel_program_t** program) {
  vantrel::CompileException error;
  Program* prepared = Program::Prepare(expression, error);
  if (!prepared) return vantrel::ErrorResult(error);
  if (program) {
    *program = reinterpret_cast<vantrel_program_t*>(prepared);
  } else {
    Program::Release(prepared);  // asked only whether the text is valid
  }
  return vantrel::MakeInteger(0);
}

}  // namespace

extern "C" VANTREL_API vantrel_value_t vantrel_prepare(const char* expression,
                                                       vantrel_program_t** program) {
  if (program) *program = nullptr;
  // No callback runs while a text is prepared.
  const auto prepare = [expression, program](vantrel_lookup_t, vantrel_assign_t) {
    return Prepare(expression, program);
  };
  return vantrel::RunInDefaultModes(prepare, nullptr, nullptr);
}

namespace {

// Out of line, so that every way's record reaches vantrel_run as two words in registers.
VANTREL_OUT_OF_LINE vantrel::RecordHalves Run(const vantrel_program_t* program,
                                              vantrel_lookup_t lookup, vantrel_assign_t assign) {
  if (!program) return vantrel::NullProgramRecord();
  const Program& prepared = *ProgramOf(program);
  // A program without steps computes nothing (its result is a number, a name to resolve
  // or an error), so the modes it would run in do not matter: reading the control words
  // would be most of its cost.
  if (!prepared.has_steps()) {
    return vantrel::ResultWithoutSteps(vantrel::ContextOf(lookup, assign), prepared);
  }
  const auto run = [&prepared](vantrel_lookup_t l, vantrel_assign_t a) {
    return vantrel::RunProgram(vantrel::ContextOf(l, a), prepared);
  };
  return vantrel::RunInDefaultModes(run, lookup, assign);
}

}  // namespace

// The ways of a run join while the record is still two words in registers: joined as
// records, the compiler merged them in a vector register, which it filled by storing two
// words and reading them back with one load that waited for both stores.
extern "C" VANTREL_API vantrel_value_t vantrel_run(const vantrel_program_t* program,
                                                   vantrel_lookup_t lookup,
                                                   vantrel_assign_t assign) {
  return vantrel::ReturnedValue(Run(program, lookup, assign));
}

extern "C" VANTREL_API void vantrel_release(vantrel_program_t* program) {
  Program::Release(reinterpret_cast<Program*>(program));
}
