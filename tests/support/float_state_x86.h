// The state of the x87 unit and of MXCSR as the tests read and set it, on Linux and in the
// Windows tests under wine alike, and the modes a host may set (float_state.h). Between setting a
// state with unmasked exceptions and setting the defaults back, a test does no floating-point
// arithmetic of its own: it would trap.
#pragma once

#include <cstdint>
#include <ostream>

namespace vantrel::testing {

struct FloatState {
  uint16_t x87_control;
  uint16_t x87_status;
  uint32_t mxcsr;  // flags included

  bool operator==(const FloatState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const FloatState& s) {
  return out << std::hex << "x87 control 0x" << s.x87_control << ", status 0x" << s.x87_status
             << ", MXCSR 0x" << s.mxcsr << std::dec;
}

inline FloatState ReadFloatState() {
  FloatState state;
  __asm__ __volatile__("fnstcw %0" : "=m"(state.x87_control));
  __asm__ __volatile__("fnstsw %0" : "=m"(state.x87_status));
  __asm__ __volatile__("stmxcsr %0" : "=m"(state.mxcsr));
  return state;
}

// Sets the control words and returns the state set. Every exception flag is cleared
// first, so that none is pending once unmasked, and the x87 condition codes with them
// (fnclex leaves those as they were).
inline FloatState SetFloatState(uint16_t x87_control, uint32_t mxcsr) {
  struct {
    uint32_t control, status, tags, rest[4];
  } environment;
  __asm__ __volatile__("fnstenv %0" : "=m"(environment));
  environment.control = x87_control;
  environment.status = 0;
  __asm__ __volatile__("fldenv %0" : : "m"(environment));
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
  return ReadFloatState();
}

// The exception flags of both units: MXCSR's six in bits 0 to 5, the x87 status word's
// six in bits 8 to 13.
inline uint16_t ReadExceptionFlags() {
  const FloatState state = ReadFloatState();
  return static_cast<uint16_t>((state.mxcsr & 0x3Fu) | (uint32_t{state.x87_status} & 0x3Fu) << 8);
}

// Clears the exception flags of both units, and nothing else.
inline void ClearExceptionFlags() {
  uint32_t mxcsr;
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
  mxcsr &= ~0x3Fu;
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr));
  __asm__ __volatile__("fnclex");
}

// Whether the machine raises the exception flags of both units: valgrind, for one, leaves
// them clear whatever the arithmetic.
inline bool MachineRaisesFlags() {
  volatile double one = 1.0, three = 3.0;
  volatile long double x87_one = 1.0L, x87_three = 3.0L;
  ClearExceptionFlags();
  volatile double sse_third = one / three;
  volatile long double x87_third = x87_one / x87_three;
  (void)sse_third;
  (void)x87_third;
  const uint16_t raised = ReadExceptionFlags();
  ClearExceptionFlags();
  return raised == 0x2020;  // the inexact flag in both units
}

// Whether the machine's x87 products keep 64 significant bits: valgrind, for one, forms
// them in double precision.
inline bool MachineKeepsExtendedPrecision() {
  volatile long double one = 1.0L, tiny = 0x1p-60L;
  return one + tiny != one;
}

// The x87 status word without its condition codes (bits 8 to 10 and 14), which the x86
// calling conventions leave to the function called; the flags, the error summary and the
// register stack's top stay.
inline uint16_t WithoutConditionCodes(uint16_t status) { return status & 0xB8FF; }

// The state as the tests compare it: the x87 condition codes are the last instruction's.
inline FloatState StateWithoutConditionCodes() {
  FloatState state = ReadFloatState();
  state.x87_status = WithoutConditionCodes(state.x87_status);
  return state;
}

// A host's modes: the two control words it leaves for Eval.
struct FloatModes {
  const char* name;
  uint16_t x87_control;
  uint32_t mxcsr;
};

inline constexpr FloatModes kDefaultModes{"Default", 0x037F, 0x1F80};

// Every mode a host may set other than the default, alone in one unit or in both.
inline constexpr FloatModes kHostModes[] = {
    {"MxcsrRoundsDown", 0x037F, 0x3F80},
    {"MxcsrRoundsUp", 0x037F, 0x5F80},
    {"MxcsrRoundsTowardZero", 0x037F, 0x7F80},
    {"X87RoundsDown", 0x077F, 0x1F80},
    {"X87RoundsUp", 0x0B7F, 0x1F80},
    {"X87RoundsTowardZero", 0x0F7F, 0x1F80},
    {"BothRoundUp", 0x0B7F, 0x5F80},
    {"DenormalsAreZero", 0x037F, 0x1FC0},
    {"FlushToZero", 0x037F, 0x9F80},
    {"FlushToZeroAndDenormalsAreZero", 0x037F, 0x9FC0},
    {"X87At53Bits", 0x027F, 0x1F80},
    {"X87At24Bits", 0x007F, 0x1F80},
    {"MxcsrExceptionsUnmasked", 0x037F, 0x0000},
    {"X87ExceptionsUnmasked", 0x0340, 0x1F80},
    {"BothExceptionsUnmasked", 0x0340, 0x0000},
    {"EverythingAtOnce", 0x0C40, 0xE040},  // unmasked, toward zero, 24 bits, FTZ and DAZ
};

// Whether the host has its modes back as it set them after a call, the x87 register
// stack empty, and no flag raised for an exception it unmasked: in the x87 unit that
// flag would trap at its next instruction.
inline bool HostHasItsModesBack(const FloatState& after, const FloatModes& modes) {
  const uint32_t unmasked_x87 = ~uint32_t{modes.x87_control} & 0x3F;
  const uint32_t unmasked_sse = ~(modes.mxcsr >> 7) & 0x3F;
  return after.x87_control == modes.x87_control && (after.mxcsr & ~0x3Fu) == modes.mxcsr &&
         (after.x87_status & 0x3800) == 0 && (after.x87_status & (unmasked_x87 | 0x8080)) == 0 &&
         (after.mxcsr & unmasked_sse) == 0;
}

inline FloatState SetFloatState(const FloatModes& modes) {
  return SetFloatState(modes.x87_control, modes.mxcsr);
}

// Whether a callback found the host's modes as set: the flags apart.
inline bool SeesTheModes(const FloatState& seen, const FloatModes& modes) {
  return seen.x87_control == modes.x87_control && (seen.mxcsr & ~0x3Fu) == modes.mxcsr;
}

// Whether the machine keeps the modes as set: valgrind, for one, reads every exception
// back as masked and ignores flush-to-zero and denormals-are-zero.
inline bool MachineKeeps(const FloatModes& modes) {
  const FloatState set = SetFloatState(modes.x87_control, modes.mxcsr);
  SetFloatState(kDefaultModes.x87_control, kDefaultModes.mxcsr);
  return set.x87_control == modes.x87_control && set.mxcsr == modes.mxcsr;
}

}  // namespace vantrel::testing
