// Eval as 64-bit Windows hosts call it, in the platform's one convention: the host passes
// the address of its 16-byte record first, Eval fills all of it (the reserved bytes zero,
// as on Linux) and returns that address.
#include "api/pipeline.h"
#include "vantrel.h"

#if !defined(__x86_64__)
#error "api/eval_windows_x86_64.cpp is the entry of the 64-bit Windows DLL"
#endif

extern "C" VANTREL_API value_t Eval(const char* expression, lookup_t lookup, assign_t assign) {
  return vantrel::RunPipelineInDefaultModes(expression, lookup, assign);
}
