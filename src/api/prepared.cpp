// The C entries of prepared expressions, in the Linux libraries only: the Windows DLL
// exports Eval alone. Each takes the floating-point environment as Eval does.
#include "vantrel.h"

#include "api/evaluate.h"
#include "fpu/host_environment.h"
#include "program/program.h"
#include "value/context.h"
#include "value/record.h"

namespace {

using vantrel::Program;

Program* ProgramOf(vantrel_program_t* program) { return reinterpret_cast<Program*>(program); }
const Program* ProgramOf(const vantrel_program_t* program) {
  return reinterpret_cast<const Program*>(program);
}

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

vantrel_value_t Run(const vantrel_program_t* program, vantrel_lookup_t lookup,
                    vantrel_assign_t assign) {
  if (!program) return vantrel::ErrorResult({vantrel::error_code::kOperandExpected, 0});
  const vantrel::EvalContext context{lookup ? lookup : vantrel::DefaultLookup,
                                     assign ? assign : vantrel::DefaultAssign};
  return vantrel::RunProgram(context, *ProgramOf(program));
}

// For a host that unmasked floating-point exceptions, out of line and with the cold code,
// as Eval's.
[[gnu::noinline, gnu::cold]] vantrel_value_t PrepareWithExceptionsMasked(
    const char* expression, vantrel_program_t** program) {
  const vantrel::MaskedExceptionScope masked(nullptr, nullptr);
  return Prepare(expression, program);
}

[[gnu::noinline, gnu::cold]] vantrel_value_t RunWithExceptionsMasked(
    const vantrel_program_t* program, vantrel_lookup_t lookup, vantrel_assign_t assign) {
  const vantrel::MaskedExceptionScope masked(lookup, assign);
  return Run(program, masked.lookup(), masked.assign());
}

}  // namespace

extern "C" VANTREL_API vantrel_value_t vantrel_prepare(const char* expression,
                                                       vantrel_program_t** program) {
  if (program) *program = nullptr;
  if (vantrel::HostMasksAllExceptions()) [[likely]] return Prepare(expression, program);
  return PrepareWithExceptionsMasked(expression, program);
}

extern "C" VANTREL_API vantrel_value_t vantrel_run(const vantrel_program_t* program,
                                                   vantrel_lookup_t lookup,
                                                   vantrel_assign_t assign) {
  if (vantrel::HostMasksAllExceptions()) [[likely]] return Run(program, lookup, assign);
  return RunWithExceptionsMasked(program, lookup, assign);
}

extern "C" VANTREL_API void vantrel_release(vantrel_program_t* program) {
  Program::Release(ProgramOf(program));
}
