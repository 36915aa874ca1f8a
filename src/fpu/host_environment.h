// The floating-point modes a call of Eval computes in. Every rule of the language is
// written for the default modes: every exception masked (so that 1/0, 0/0 and overflow
// make infinities and NaN), rounding to nearest in the x87 unit and in MXCSR, subnormal
// numbers kept (no flush-to-zero, no denormals-are-zero) and the x87 unit's 64-bit
// significand for the extended-precision products. A host may have set any of these
// otherwise, in either unit; a call then puts the default modes in place for its own
// work and gives the host its own modes back, and the host's callbacks run in the host's
// modes, as the host's own code.
#pragma once

#include <cstdint>

#include "base/attributes.h"
#include "vantrel.h"

#if !defined(__i386__) && !defined(__x86_64__)
#error "the floating-point environment is handled for x86 and x86-64 only"
#endif

namespace vantrel {

namespace fpu_bits {

// x87 control word: the six exception masks (bits 0 to 5), precision (8, 9), rounding (10, 11).
inline constexpr uint16_t kX87Masks = 0x003F;
inline constexpr uint16_t kX87Precision = 0x0300;
inline constexpr uint16_t kX87Rounding = 0x0C00;
// MXCSR: the six flags (bits 0 to 5), denormals-are-zero (6), the six masks (7 to 12),
// rounding (13, 14), flush-to-zero (15); its masks are the x87 ones shifted by 7.
inline constexpr uint32_t kMxcsrFlags = 0x003F;
inline constexpr uint32_t kMxcsrModes = 0xFFC0;
inline constexpr uint32_t kMxcsrDefault = 0x1F80;

#if defined(_WIN32)
// The Microsoft runtime sets 53 bits, MinGW's leaves 64: both are a Windows host's
// default, and the scopes of precision_scope.h and rounding_scope.h choose the precision
// where it matters. Only bit 9 of the precision is read, which both have set.
inline constexpr uint16_t kX87Modes = kX87Masks | 0x0200 | kX87Rounding;
inline constexpr uint16_t kX87Default = kX87Masks | 0x0200;
#else
inline constexpr uint16_t kX87Modes = kX87Masks | kX87Precision | kX87Rounding;
inline constexpr uint16_t kX87Default = kX87Masks | kX87Precision;
#endif

}  // namespace fpu_bits

// Both units' control words as the host left them: the x87 control word and MXCSR, the
// latter with its flags.
struct ControlWords {
  uint32_t mxcsr;
  uint16_t x87;

  // Whether both hold the default modes; then a call runs as it is, with nothing to save
  // or restore. One test of both words: reading MXCSR as well as the x87 word costs a
  // few instructions, which the rounding checks it made unnecessary pay for
  // (docs/performance.md).
  bool AreDefault() const {
    const uint32_t modes = uint32_t(x87 & fpu_bits::kX87Modes) | (mxcsr & fpu_bits::kMxcsrModes) << 16;
    return modes == (uint32_t{fpu_bits::kX87Default} | fpu_bits::kMxcsrDefault << 16);
  }
};

inline ControlWords ReadControlWords() {
  ControlWords words;
  __asm__ __volatile__("fnstcw %0" : "=m"(words.x87));
  __asm__ __volatile__("stmxcsr %0" : "=m"(words.mxcsr));
  return words;
}

inline bool HostUsesDefaultModes() { return ReadControlWords().AreDefault(); }

// For its lifetime, the default modes in place of the host's, which host names as read
// on entry; at its end, also when a callback's exception passes, the host's modes back as
// they were, or as the host's last callback left them, with the host's own exception
// flags: those the call raised in MXCSR are dropped, and in the x87 unit those of an
// exception the host unmasked (there a raised flag of an unmasked exception traps at the
// host's next instruction). The callbacks to evaluate with switch to the host's modes
// around the host's own.
class DefaultModesScope {
 public:
  DefaultModesScope(ControlWords host, vantrel_lookup_t host_lookup, vantrel_assign_t host_assign);
  ~DefaultModesScope();
  DefaultModesScope(const DefaultModesScope&) = delete;
  DefaultModesScope& operator=(const DefaultModesScope&) = delete;

  vantrel_lookup_t lookup() const { return lookup_; }
  vantrel_assign_t assign() const { return assign_; }

  // The host's side of both units: its control words and the x87 flags it had raised
  // itself (read only where it unmasked an x87 exception).
  struct HostModes {
    ControlWords words;
    uint16_t x87_flags;
  };

 private:
  static vantrel_value_t VANTREL_CALLBACK LookupInHostModes(const char* name);
  static void VANTREL_CALLBACK AssignInHostModes(const char* name, vantrel_value_t value);

  HostModes host_;
  vantrel_lookup_t host_lookup_;
  vantrel_assign_t host_assign_;
  vantrel_lookup_t lookup_;
  vantrel_assign_t assign_;
  DefaultModesScope* enclosing_;  // the thread's scope when this one began, if any
  bool current_;                  // found by the callbacks through the thread's slot
};

// Runs run(lookup, assign) in the default modes: directly when the host left them, else
// inside a DefaultModesScope, out of line with the cold code so that for every other host
// the entry stays a test and a jump and the hot code stays together (docs/performance.md).
// Every entry that evaluates goes through here. run comes
// first so that an entry whose arguments are (text, lookup, assign) and whose run holds
// the text passes them on in the registers they came in.
template <typename Run>
VANTREL_COLD auto RunInDefaultModesScope(Run run, vantrel_lookup_t lookup, vantrel_assign_t assign,
                                       uint32_t mxcsr, uint16_t x87) {
  const DefaultModesScope scope({mxcsr, x87}, lookup, assign);
  return run(scope.lookup(), scope.assign());
}

template <typename Run>
inline auto RunInDefaultModes(Run run, vantrel_lookup_t lookup, vantrel_assign_t assign) {
  const ControlWords host = ReadControlWords();
  if (host.AreDefault()) [[likely]] return run(lookup, assign);
  return RunInDefaultModesScope(run, lookup, assign, host.mxcsr, host.x87);
}

}  // namespace vantrel
