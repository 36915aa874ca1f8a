// The 64-bit ARM instructions the library names: the floating-point control register
// FPCR and status register FPSR, and the few operations that must stand as written. No
// other file spells an ARM instruction. Nothing here depends on the operating system.
#pragma once

#include <cstdint>

namespace vantrel::aarch64 {

// A read for the test of a host's modes, ordered only against the other instructions here.
inline uint64_t ReadFpcr() {
  uint64_t fpcr;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
  return fpcr;
}

// Reads and writes ordered against memory too, so against the calls around them.
inline void WriteFpcr(uint64_t fpcr) {
  __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr) : "memory");
}
inline uint64_t ReadFpsr() {
  uint64_t fpsr;
  __asm__ __volatile__("mrs %0, fpsr" : "=r"(fpsr) : : "memory");
  return fpsr;
}
inline void WriteFpsr(uint64_t fpsr) {
  __asm__ __volatile__("msr fpsr, %0" : : "r"(fpsr) : "memory");
}

// The inexact flag, raised by 1/3 in its place among the calls around it.
inline void RaiseInexact() {
  double one = 1.0;
  const double three = 3.0;
  __asm__ __volatile__("fdiv %d0, %d0, %d1" : "+w"(one) : "w"(three));
}

}  // namespace vantrel::aarch64
