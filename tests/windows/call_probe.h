// Calls and callbacks observed at the machine level (call_probe.S): the stack pointer
// around a call of Eval, the value in EAX, the preserved registers, and the stack as
// each callback finds it on entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vantrel.h"

struct EvalProbe {
  void* eval;              // 0
  value_t* result;         // 4: the hidden argument
  const char* expression;  // 8
  lookup_t lookup;         // 12
  assign_t assign;         // 16
  uint32_t misalign;       // 20: bytes below a 16-byte boundary before the arguments
  uint32_t esp_before;     // 24: before the four arguments were pushed
  uint32_t esp_after;      // 28: once Eval returned
  uint32_t returned;       // 32: EAX
  uint32_t ebx, esi, edi;  // 36: after the call; set to the values below before it
};
static_assert(sizeof(void*) == 4, "the probes are 32-bit x86 code");
static_assert(offsetof(EvalProbe, misalign) == 20 && offsetof(EvalProbe, ebx) == 36);

inline constexpr uint32_t kProbeEbx = 0x0B0B0B0B;
inline constexpr uint32_t kProbeEsi = 0x05151515;
inline constexpr uint32_t kProbeEdi = 0x0D1D1D1D;

extern "C" {
void CallEvalProbed(EvalProbe* probe);

// Callbacks to hand to Eval: they record their entry stack, then run ProbedLookup and
// ProbedAssign, which the test defines.
value_t VANTREL_CALLBACK LookupProbe(const char* name);
void VANTREL_CALLBACK AssignProbe(const char* name, value_t value);

// Called by the probes with the entry stack: [0] return address, then the arguments.
void RecordLookupEntry(const uint32_t* stack);
void RecordAssignEntry(const uint32_t* stack);
value_t VANTREL_CALLBACK ProbedLookup(const char* name);
void VANTREL_CALLBACK ProbedAssign(const char* name, value_t value);
}
