// Eval as Linux hosts call it: the record comes back in registers.
#include <cstring>

#include "api/pipeline.h"
#include "base/attributes.h"
#include "fpu/exception_flags.h"
#include "vantrel.h"

// On x86-64 the record comes back in registers, so there is no host record whose
// reserved bytes could be kept; they come back as zero.
extern "C" VANTREL_API value_t Eval(const char* expression, lookup_t lookup, assign_t assign) {
  return vantrel::RunPipelineInDefaultModes(expression, lookup, assign);
}

namespace {

// The shared library's own imports are bound when it is loaded (-z now), but the C++
// runtime's are bound lazily, on first use, by the dynamic linker on the calling thread's
// stack (some 1.6 KiB, deep inside the decimal conversion). So the library takes, once
// at load, the paths on which the runtime calls into the C library: a decimal that needs
// the conversion's long arithmetic (memset, memmove) in a text that outgrows the buffer
// on the stack (malloc, free). No callback runs and nothing is reported; the calls
// counted as Eval's (scripts/instructions.sh) do not include it. The host's exception
// flags of both units are as they were after it, whatever the host's modes: a host that
// tests them from the first line of main, or around a dlopen, sees only its own.
VANTREL_AT_LOAD void BindTheRuntimesImports() {
  const vantrel::FlagRecording host_flags;
  static constexpr char kHalfway[] = "1.00000000000000011102230246251565404236316680908203125";
  constexpr size_t kZeros = 800;  // past every length at which the conversion changes course
  constexpr size_t kTerms = 150;  // "+1" each: two entries, past the 257 on the stack
  char text[sizeof kHalfway + kZeros + 2 * kTerms];
  char* p = text;
  std::memcpy(p, kHalfway, sizeof kHalfway - 1);
  p += sizeof kHalfway - 1;
  std::memset(p, '0', kZeros);
  p += kZeros;
  *p++ = '1';
  for (size_t i = 0; i < kTerms - 1; ++i, p += 2) std::memcpy(p, "+1", 2);
  *p = '\0';
  vantrel::RunPipelineInDefaultModes(text, nullptr, nullptr);
}

}  // namespace
