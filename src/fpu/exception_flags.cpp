#include "fpu/exception_flags.h"

#include <cfloat>

#include "fpu/x87_environment.h"

namespace vantrel {

namespace {

using namespace exception_flag;
constexpr uint32_t kFlagBits = kAll;
// The x87 status word's flags with the stack fault and both error summaries (7 and 15).
constexpr uint16_t kX87FlagsAndSummary = 0x80FF;

uint16_t ReadX87Status() {
  uint16_t status;
  __asm__ __volatile__("fnstsw %0" : "=m"(status) : : "memory");
  return status;
}

// The SSE operations in instructions of their own, so that each runs in MXCSR's unit and
// on operands known only at run time.
double SseDivide(double a, double b) {
  __asm__ __volatile__("divsd %1, %0" : "+x"(a) : "x"(b) : "memory");
  return a;
}
double SseMultiply(double a, double b) {
  __asm__ __volatile__("mulsd %1, %0" : "+x"(a) : "x"(b) : "memory");
  return a;
}
double SseAdd(double a, double b) {
  __asm__ __volatile__("addsd %1, %0" : "+x"(a) : "x"(b) : "memory");
  return a;
}

// An x87 operand the compiler cannot see through, and a result it must compute.
long double Hidden(long double x) {
  __asm__ __volatile__("" : "+m"(x));
  return x;
}
void Keep(long double x) { __asm__ __volatile__("" : : "m"(x) : "memory"); }

void RaiseInSse(uint8_t flags) {
  if (flags & kInvalid) SseDivide(0.0, 0.0);
  if (flags & kDenormal) SseAdd(DBL_TRUE_MIN, 0.0);  // exact: no underflow, no inexact
  if (flags & kZeroDivide) SseDivide(1.0, 0.0);
  if (flags & kOverflow) SseMultiply(DBL_MAX, 2.0);
  if (flags & kUnderflow) SseMultiply(DBL_MIN, DBL_MIN);
  if (flags & kInexact) SseDivide(1.0, 3.0);
}

void RaiseInX87(uint8_t flags) {
  if (flags & kInvalid) Keep(Hidden(0.0L) / Hidden(0.0L));
  if (flags & kDenormal) Keep(Hidden(LDBL_TRUE_MIN) + Hidden(0.0L));
  if (flags & kZeroDivide) Keep(Hidden(1.0L) / Hidden(0.0L));
  if (flags & kOverflow) Keep(Hidden(LDBL_MAX) * Hidden(2.0L));
  if (flags & kUnderflow) Keep(Hidden(LDBL_MIN) * Hidden(LDBL_MIN));
  if (flags & kInexact) Keep(Hidden(1.0L) / Hidden(3.0L));
}

}  // namespace

FlagRecording::FlagRecording() : x87_status_(ReadX87Status()) {
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr_) : : "memory");
  const uint32_t cleared = mxcsr_ & ~kFlagBits;
  __asm__ __volatile__("ldmxcsr %0" : : "m"(cleared) : "memory");
  __asm__ __volatile__("fnclex" : : : "memory");
}

FlagRecording::~FlagRecording() {
  __asm__ __volatile__("ldmxcsr %0" : : "m"(mxcsr_) : "memory");
  if ((x87_status_ & kX87FlagsAndSummary) == 0) {
    __asm__ __volatile__("fnclex" : : : "memory");
    return;
  }
  // The status word can be written only with the whole environment.
  X87Environment environment;
  __asm__ __volatile__("fnstenv %0" : "=m"(environment) : : "memory");
  environment.status = (environment.status & ~uint32_t{kX87FlagsAndSummary}) |
                       (x87_status_ & kX87FlagsAndSummary);
  __asm__ __volatile__("fldenv %0" : : "m"(environment) : "memory");
}

ExceptionFlags FlagRecording::Take() {
  uint32_t mxcsr;
  __asm__ __volatile__("stmxcsr %0" : "=m"(mxcsr) : : "memory");
  const ExceptionFlags raised{uint8_t(mxcsr & kFlagBits), uint8_t(ReadX87Status() & kFlagBits)};
  const uint32_t cleared = mxcsr & ~kFlagBits;
  __asm__ __volatile__("ldmxcsr %0" : : "m"(cleared) : "memory");
  __asm__ __volatile__("fnclex" : : : "memory");
  return raised;
}

void RaiseEveryFlagOf(ExceptionFlags flags) {
  if (flags.sse) RaiseInSse(flags.sse);
  if (flags.x87) RaiseInX87(flags.x87);
}

}  // namespace vantrel
