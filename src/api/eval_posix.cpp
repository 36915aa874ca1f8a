// Eval as Linux hosts call it: the record comes back in registers.
#include "api/pipeline.h"
#include "fpu/host_environment.h"
#include "vantrel.h"

namespace {

// For a host that unmasked floating-point exceptions. Out of line and with the cold code,
// so that for every other host the entry stays a test and a jump, and the hot code stays
// together.
[[gnu::noinline, gnu::cold]] value_t RunWithExceptionsMasked(const char* expression,
                                                                  lookup_t lookup,
                                                                  assign_t assign) {
  const vantrel::MaskedExceptionScope masked(lookup, assign);
  return vantrel::RunPipeline(expression, masked.lookup(), masked.assign());
}

}  // namespace

// On x86-64 the record comes back in registers, so there is no host record whose
// reserved bytes could be kept; they come back as zero.
extern "C" VANTREL_API value_t Eval(const char* expression, lookup_t lookup, assign_t assign) {
  if (vantrel::HostMasksAllExceptions()) [[likely]] {
    return vantrel::RunPipeline(expression, lookup, assign);
  }
  return RunWithExceptionsMasked(expression, lookup, assign);
}
