// Eval as 32-bit Windows hosts call it. Under the Microsoft i386 convention a
// __stdcall function returning a 16-byte record receives the address of the host's
// record as a hidden first argument, fills it, returns that address in EAX and removes
// all 16 bytes of arguments. Declaring the pointer explicitly gives exactly that code,
// and lets Eval write only kind and the payload: a function returning the record by
// value would overwrite the reserved bytes 1 to 7 the host left there.
#include "api/pipeline.h"
#include "base/attributes.h"
#include "fpu/host_environment.h"
#include "vantrel.h"

#if !defined(__i386__)
#error "api/eval_windows_i386.cpp is the entry of the 32-bit Windows DLL"
#endif

// The symbol carries the name compilers give a stdcall Eval, _Eval@12 (the hidden pointer
// is not counted in the suffix, though Eval removes it too); vantrel.def exports it with
// the decoration stripped; as an entry of other compilers' hosts it is kept for the .def
// and realigns their stack.
extern "C" VANTREL_FOREIGN_ENTRY value_t* VANTREL_CALL EvalExport(
    value_t* result, const char* expression, lookup_t lookup, assign_t assign) __asm__("_Eval@12");

extern "C" value_t* VANTREL_CALL EvalExport(value_t* result, const char* expression,
                                            lookup_t lookup, assign_t assign) {
  const auto run = [result, expression](lookup_t l, assign_t a) {
    vantrel::RunPipelineInto(result, expression, l, a);
  };
  vantrel::RunInDefaultModes(run, lookup, assign);
  return result;
}
