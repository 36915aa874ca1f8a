// The floating-point environment on x86 and x86-64: two units, the x87 with its control
// and status words and SSE with MXCSR, each with its own modes and flags. Included
// through fpu/environment.h, which declares the functions every processor's room defines.
#pragma once

#include <cstdint>

#include "arch/x86.h"
#include "fpu/flag_set.h"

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
    const uint32_t modes = uint32_t(x87 & fpu_bits::kX87Modes) | (mxcsr & fpu_bits::kMxcsrModes)
                                                                     << 16;
    return modes == (uint32_t{fpu_bits::kX87Default} | fpu_bits::kMxcsrDefault << 16);
  }
};

inline ControlWords ReadControlWords() {
  const uint16_t x87 = x86::ReadX87Control();
  return {x86::ReadMxcsr(), x87};
}

// The host's side of both units: its control words and the x87 flags it had raised
// itself (read only where it unmasked an x87 exception).
struct HostModes {
  ControlWords words;
  uint16_t x87_flags;
};

// LeaveDefaultModes puts the host's modes back with its own flags: MXCSR as it was
// (reading the flags raised since, to pass some on, would take a third of the time a
// switch takes), and in the x87 unit without the flags raised since of an exception the
// host unmasked (there a raised flag of an unmasked exception traps at the host's next
// instruction).

// Both units' flags as a recording found them, with what else their words held.
struct SavedFlags {
  uint32_t mxcsr;
  uint16_t x87_status;
};

// RestoreFlags restores MXCSR's denormal flag too, which fesetexceptflag leaves as it
// finds it; RaiseEveryFlagOf raises each flag in its own unit by arithmetic on operands
// the compiler cannot see.

// MXCSR's inexact flag alone, raised inline by one division.
inline void RaiseInexact() { x86::RaiseSseInexact(); }

// The four operations as SSE gives them, NaN results included, which every processor's
// room gives alike: of two NaNs the first source operand's, quieted (the right one of a
// sum and a product, whichever order the compiler would have chosen for an operation
// it may commute: GCC and Clang chose differently), and a NaN made from numbers negative.
inline double Sum(double a, double b) { return x86::SumKeepingRightNaN(a, b); }
inline double Difference(double a, double b) { return a - b; }
inline double Product(double a, double b) { return x86::ProductKeepingRightNaN(a, b); }
inline double Quotient(double a, double b) { return a / b; }

// Sum and Product of two pairs at once, each pair's NaN as Sum and Product give it (the
// rows of a table, two an instruction).
inline __m128d PairSum(__m128d a, __m128d b) { return x86::PairSumKeepingRightNaN(a, b); }
inline __m128d PairProduct(__m128d a, __m128d b) { return x86::PairProductKeepingRightNaN(a, b); }
#if defined(__AVX__)
// Four at once, for a file compiled for AVX alone (math/rows_avx.cpp).
inline __m256d QuadSum(__m256d a, __m256d b) { return x86::QuadSumKeepingRightNaN(a, b); }
inline __m256d QuadProduct(__m256d a, __m256d b) { return x86::QuadProductKeepingRightNaN(a, b); }
#endif

}  // namespace vantrel
