// The x86 instructions the library names, for 32-bit and 64-bit x86 alike: the x87
// unit's control word, status word and environment, MXCSR, and the few SSE operations
// that must stand as written. No other file spells an x86 instruction. Nothing here
// depends on the operating system.
#pragma once

#include <emmintrin.h>
#if defined(__AVX__)
#include <immintrin.h>
#endif

#include <cstdint>

namespace vantrel::x86 {

// What fnstenv stores and fldenv loads: the control word, the status word, the tags and
// where the last instruction and operand were; the only way to write the status flags.
struct X87Environment {
  uint32_t control;
  uint32_t status;
  uint32_t rest[5];
};

// Reads for the test of a host's modes, ordered only against the other instructions
// here: they may move among the arithmetic around them, which they do not change.
inline uint16_t ReadX87Control() {
  uint16_t control;
  __asm__ __volatile__("fnstcw %0" : "=m"(control));
  return control;
}
inline uint32_t ReadMxcsr() {
  uint32_t mxcsr;
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr));
  return mxcsr;
}

// Reads and writes ordered against memory too, so against the calls around them.
inline uint16_t ReadX87ControlInOrder() {
  uint16_t control;
  __asm__ __volatile__("fnstcw %0" : "=m"(control) : : "memory");
  return control;
}
inline void WriteX87Control(uint16_t control) {
  __asm__ __volatile__("fldcw %0" : : "m"(control) : "memory");
}
inline uint16_t ReadX87Status() {
  uint16_t status;
  __asm__ __volatile__("fnstsw %0" : "=m"(status) : : "memory");
  return status;
}
inline void ClearX87Flags() { __asm__ __volatile__("fnclex" : : : "memory"); }
inline X87Environment ReadX87Environment() {
  X87Environment environment;
  __asm__ __volatile__("fnstenv %0" : "=m"(environment) : : "memory");
  return environment;
}
inline void WriteX87Environment(const X87Environment& environment) {
  __asm__ __volatile__("fldenv %0" : : "m"(environment) : "memory");
}
inline uint32_t ReadMxcsrInOrder() {
  uint32_t mxcsr;
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  return mxcsr;
}
inline void WriteMxcsr(uint32_t mxcsr) {
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr) : "memory");
}

// The SSE operations in instructions of their own, so that each runs in MXCSR's unit on
// operands known only at run time, in its place among the calls around it.
inline double SseDivide(double a, double b) {
  __asm__ __volatile__("divsd %1, %0" : "+x"(a) : "x"(b) : "memory");
  return a;
}
inline double SseMultiply(double a, double b) {
  __asm__ __volatile__("mulsd %1, %0" : "+x"(a) : "x"(b) : "memory");
  return a;
}
inline double SseAdd(double a, double b) {
  __asm__ __volatile__("addsd %1, %0" : "+x"(a) : "x"(b) : "memory");
  return a;
}

// MXCSR's inexact flag, raised by 1/3 in its place among the calls around it; without
// a memory clobber, which would only have the code around keep its operands in memory.
inline void RaiseSseInexact() {
  double one = 1.0;
  const double three = 3.0;
  __asm__ __volatile__("divsd %1, %0" : "+x"(one) : "x"(three));
}

// An x87 operand the compiler cannot see through, and a result it must compute.
inline long double X87Hidden(long double x) {
  __asm__ __volatile__("" : "+m"(x));
  return x;
}
inline void X87Keep(long double x) { __asm__ __volatile__("" : : "m"(x) : "memory"); }

// The value made in memory, where the writes that are ordered against memory order it.
template <typename T>
inline T InMemory(T value) {
  __asm__ __volatile__("" : "+m"(value) : : "memory");
  return value;
}

// a + b and a × b with the right operand in the register the result goes to: of two
// NaNs the processor keeps that register's.
#if defined(__clang__)
// Clang 14 dropped the copy of b into its register for "+x"(b) in the prepared run's
// handlers, which jump to one another (price * quantity gave 0): there the result has a
// register of its own, b moved into it first.
inline double SumKeepingRightNaN(double a, double b) {
  double sum;
  __asm__("movapd %1, %0\n\taddsd %2, %0" : "=&x"(sum) : "x"(b), "x"(a));
  return sum;
}
inline double ProductKeepingRightNaN(double a, double b) {
  double product;
  __asm__("movapd %1, %0\n\tmulsd %2, %0" : "=&x"(product) : "x"(b), "x"(a));
  return product;
}
#else
inline double SumKeepingRightNaN(double a, double b) {
  __asm__("addsd %1, %0" : "+x"(b) : "x"(a));
  return b;
}
inline double ProductKeepingRightNaN(double a, double b) {
  __asm__("mulsd %1, %0" : "+x"(b) : "x"(a));
  return b;
}
#endif

// The same for two doubles at once, a pair in each register (the rows of a table).
inline __m128d PairSumKeepingRightNaN(__m128d a, __m128d b) {
  __m128d sum;
  __asm__("movapd %1, %0\n\taddpd %2, %0" : "=&x"(sum) : "x"(b), "x"(a));
  return sum;
}
inline __m128d PairProductKeepingRightNaN(__m128d a, __m128d b) {
  __m128d product;
  __asm__("movapd %1, %0\n\tmulpd %2, %0" : "=&x"(product) : "x"(b), "x"(a));
  return product;
}

#if defined(__AVX__)
// And for four doubles at once, in a file compiled for AVX alone.
inline __m256d QuadSumKeepingRightNaN(__m256d a, __m256d b) {
  __m256d sum;
  __asm__("vaddpd %2, %1, %0" : "=x"(sum) : "x"(b), "x"(a));
  return sum;
}
inline __m256d QuadProductKeepingRightNaN(__m256d a, __m256d b) {
  __m256d product;
  __asm__("vmulpd %2, %1, %0" : "=x"(product) : "x"(b), "x"(a));
  return product;
}
#endif

// The x87 unit's steps of a power 2^(y·log2 x), in the unit's precision (the 64-bit
// Windows DLL's pow, math/power_x87.cpp): y·log2 x for x > 0, t rounded to an integer in
// the unit's rounding mode, 2^f - 1 for |f| <= 1, and x·2^n for an integer n.
inline long double X87YTimesLog2X(long double y, long double x) {
  long double t;
  __asm__("fyl2x" : "=t"(t) : "0"(x), "u"(y) : "st(1)");
  return t;
}
inline long double X87RoundToInteger(long double t) {
  long double whole;
  __asm__("frndint" : "=t"(whole) : "0"(t));
  return whole;
}
inline long double X87TwoToTheMinusOne(long double f) {
  long double power;
  __asm__("f2xm1" : "=t"(power) : "0"(f));
  return power;
}
inline long double X87Scale(long double x, long double n) {
  long double scaled;
  __asm__("fscale" : "=t"(scaled) : "0"(x), "u"(n));
  return scaled;
}

}  // namespace vantrel::x86
