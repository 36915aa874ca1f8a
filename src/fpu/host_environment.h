// The floating-point environment a call of Eval works in. The arithmetic relies on the
// default handling of floating-point exceptions, which makes 1/0, 0/0 and overflow into
// infinities and NaN; a host may have unmasked exceptions (feenableexcept, or the x87
// control word or MXCSR set directly, as many Windows hosts do), and then the same
// arithmetic traps. So a call works with every exception masked, the host's rounding,
// precision and other settings kept, and gives the host back its own environment; the
// host's callbacks run in the host's environment, as the host's own code.
#pragma once

#include <cstdint>

#include "vantrel.h"

#if !defined(__i386__) && !defined(__x86_64__)
#error "the floating-point environment is handled for x86 and x86-64 only"
#endif

namespace vantrel {

// Whether the host masks every exception: then a call runs as it is, with nothing to save
// or restore. The six mask bits are bits 0 to 5 of the x87 control word and bits 7 to 12
// of MXCSR, in the same order.
inline bool HostMasksAllExceptions() {
  uint16_t x87_control;
  __asm__ __volatile__("fnstcw %0" : "=m"(x87_control));
#if defined(_WIN32)
  // Windows hosts may set the two units apart (__control87_2, Delphi's SetMXCSR), so
  // MXCSR is read as well.
  uint32_t mxcsr;
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
  return ((mxcsr >> 7) & x87_control & 0x3F) == 0x3F;
#else
  // feenableexcept, fesetenv and the rest of <fenv.h> set both units' masks alike, so the
  // x87 control word tells, and MXCSR, slower to read, is left alone.
  return (x87_control & 0x3F) == 0x3F;
#endif
}

// For its lifetime, every exception masked; at its end, also when a callback's exception
// passes, the host's environment back as it was on entry, or as the host's last callback
// left it: its control settings and its exception flags (the flags the call's own
// arithmetic raised are dropped, since in the x87 unit a raised flag of an unmasked
// exception traps at the host's next instruction). The callbacks to evaluate with switch
// to the host's environment around the host's own.
class MaskedExceptionScope {
 public:
  MaskedExceptionScope(vantrel_lookup_t host_lookup, vantrel_assign_t host_assign);
  ~MaskedExceptionScope();
  MaskedExceptionScope(const MaskedExceptionScope&) = delete;
  MaskedExceptionScope& operator=(const MaskedExceptionScope&) = delete;

  vantrel_lookup_t lookup() const { return lookup_; }
  vantrel_assign_t assign() const { return assign_; }

  // What fnstenv stores, and the SSE control and status register.
  struct Environment {
    uint32_t x87[7];
    uint32_t mxcsr;
  };

 private:
  static vantrel_value_t VANTREL_CALLBACK LookupInHostEnvironment(const char* name);
  static void VANTREL_CALLBACK AssignInHostEnvironment(const char* name, vantrel_value_t value);

  Environment host_;
  vantrel_lookup_t host_lookup_;
  vantrel_assign_t host_assign_;
  vantrel_lookup_t lookup_;
  vantrel_assign_t assign_;
  MaskedExceptionScope* enclosing_;  // the thread's scope when this one began, if any
  bool current_;                     // found by the callbacks through the thread's slot
};

}  // namespace vantrel
