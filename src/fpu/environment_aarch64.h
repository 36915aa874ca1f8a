// The floating-point environment on 64-bit ARM: one unit, its modes in FPCR and its
// flags in FPSR. Included through fpu/environment.h, which declares the functions every
// processor's room defines.
#pragma once

#include <cstdint>

#include "arch/aarch64.h"
#include "fpu/flag_set.h"

namespace vantrel {

namespace fpu_bits {

// FPCR: the trap enables of the six exceptions (bits 8 to 12 and 15), half-precision
// flush-to-zero (19), rounding (22, 23), flush-to-zero (24), default NaN (25); all clear
// in the default modes.
inline constexpr uint64_t kFpcrModes = 0x03C89F00;
// FPSR's cumulative flags: invalid (0), division by zero (1), overflow (2), underflow (3),
// inexact (4), input denormal (7).
inline constexpr uint64_t kFpsrFlags = 0x9F;

}  // namespace fpu_bits

// The unit's control register as the host left it.
struct ControlWords {
  uint64_t fpcr;

  // Whether it holds the default modes; then a call runs as it is.
  bool AreDefault() const { return (fpcr & fpu_bits::kFpcrModes) == 0; }
};

inline ControlWords ReadControlWords() { return {aarch64::ReadFpcr()}; }

// The host's side: its modes and its flags.
struct HostModes {
  uint64_t fpcr;
  uint64_t fpsr;
};

// EnterDefaultModes keeps FPSR with FPCR; LeaveDefaultModes puts both back as they were,
// so that the flags raised since are dropped.

// The flags as a recording found them, with the rest of FPSR.
struct SavedFlags {
  uint64_t fpsr;
};

// RaiseEveryFlagOf raises them in FPSR (ARM has no x87 unit: that half is empty).

// The inexact flag alone, raised inline by one division.
inline void RaiseInexact() { aarch64::RaiseInexact(); }

// The four operations with x86's NaN results (environment_x86.h): ARM makes a NaN from
// numbers positive, and of a signalling and a quiet NaN keeps the signalling one. Only a
// NaN result takes the second step.
double NaNAsOnX86(double first, double second);
inline double AsOnX86(double result, double first, double second) {
  if (result != result) [[unlikely]]
    return NaNAsOnX86(first, second);
  return result;
}
inline double Sum(double a, double b) { return AsOnX86(a + b, b, a); }
inline double Difference(double a, double b) { return AsOnX86(a - b, a, b); }
inline double Product(double a, double b) { return AsOnX86(a * b, b, a); }
inline double Quotient(double a, double b) { return AsOnX86(a / b, a, b); }

}  // namespace vantrel
