// The state of 64-bit ARM's floating-point unit, FPCR and FPSR, as the tests read and set
// it, and the modes a host may set (float_state.h).
#pragma once

#include <cstdint>
#include <ostream>

namespace vantrel::testing {

struct FloatState {
  uint64_t fpcr;
  uint64_t fpsr;

  bool operator==(const FloatState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FloatState& s) {
  return out << std::hex << "FPCR 0x" << s.fpcr << ", FPSR 0x" << s.fpsr << std::dec;
}

inline FloatState ReadFloatState() {
  FloatState state;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(state.fpcr));
  __asm__ __volatile__("mrs %0, fpsr" : "=r"(state.fpsr));
  return state;
}

// FPSR's cumulative flags: invalid, division by zero, overflow, underflow, inexact (bits 0
// to 4) and input denormal (7).
inline constexpr uint64_t kFpsrFlags = 0x9F;

// Clears the exception flags, and nothing else.
inline void ClearExceptionFlags() {
  uint64_t fpsr;
  __asm__ __volatile__("mrs %0, fpsr" : "=r"(fpsr));
  fpsr &= ~kFpsrFlags;
  __asm__ __volatile__("msr fpsr, %0" : : "r"(fpsr));
}

// A host's modes: the control register it leaves for Eval.
struct FloatModes {
  const char* name;
  uint64_t fpcr;
};

// Sets the control register, the flags cleared first, and returns the state set.
inline FloatState SetFloatState(const FloatModes& modes) {
  ClearExceptionFlags();
  __asm__ __volatile__("msr fpcr, %0" : : "r"(modes.fpcr));
  return ReadFloatState();
}

// The flags in the x86 bits the library records them in: invalid 0x01, denormal 0x02,
// division by zero 0x04, overflow 0x08, underflow 0x10, inexact 0x20.
inline uint16_t ReadExceptionFlags() {
  const uint64_t fpsr = ReadFloatState().fpsr;
  return static_cast<uint16_t>((fpsr & 0x01) | (fpsr & 0x80 ? 0x02 : 0) | (fpsr & 0x1E) << 1);
}

// Whether the machine raises the exception flags.
inline bool MachineRaisesFlags() {
  volatile double one = 1.0, three = 3.0;
  ClearExceptionFlags();
  volatile double third = one / three;
  (void)third;
  const uint16_t raised = ReadExceptionFlags();
  ClearExceptionFlags();
  return raised == 0x20;
}

// The extended products are formed in integers here: always with 64 bits.
inline bool MachineKeepsExtendedPrecision() { return true; }

inline constexpr FloatModes kDefaultModes{"Default", 0};

// Every mode a host may set other than the default, alone or together: rounding (bits 22
// and 23), flush-to-zero (24), default NaN (25), the exceptions' traps (8 to 12, 15).
// clang-format off
inline constexpr FloatModes kHostModes[] = {
    {"RoundsUp", 0x00400000},
    {"RoundsDown", 0x00800000},
    {"RoundsTowardZero", 0x00C00000},
    {"FlushToZero", 0x01000000},
    {"DefaultNaN", 0x02000000},
    {"FlushToZeroAndDefaultNaN", 0x03000000},
    {"TrapsEnabled", 0x00009F00},
    {"EverythingAtOnce", 0x03C09F00},
};
// clang-format on

// Whether a callback found the host's modes as set.
inline bool SeesTheModes(const FloatState& seen, const FloatModes& modes) {
  return seen.fpcr == modes.fpcr;
}

// Whether the host has its modes back as it set them after a call, and no flag of an
// exception whose trap it enabled raised.
inline bool HostHasItsModesBack(const FloatState& after, const FloatModes& modes) {
  const uint64_t trapped = (modes.fpcr >> 8) & kFpsrFlags;
  return after.fpcr == modes.fpcr && (after.fpsr & trapped) == 0;
}

// Whether the machine keeps the modes as set: an ARM processor without trapping, for
// one, reads the trap enables back as clear.
inline bool MachineKeeps(const FloatModes& modes) {
  const FloatState set = SetFloatState(modes);
  SetFloatState(kDefaultModes);
  return set.fpcr == modes.fpcr;
}

}  // namespace vantrel::testing
