#include "fpu/environment.h"

#if defined(__i386__) || defined(__x86_64__)

#include <cfloat>

namespace vantrel {

namespace {

using namespace fpu_bits;
using namespace exception_flag;
// Both units' flags, bits 0 to 5 of MXCSR and of the x87 status word, as a word.
constexpr uint32_t kFlagBits = kAll;
// The x87 status word's flags with the stack fault and both error summaries (7 and 15).
constexpr uint16_t kX87FlagsAndSummary = 0x80FF;

bool UnmasksX87Exceptions(uint16_t x87_control) { return (x87_control & kX87Masks) != kX87Masks; }

uint16_t DefaultX87Control(uint16_t host) { return uint16_t((host & ~kX87Modes) | kX87Default); }

// The status word without the flags in dropped, its stack fault with an invalid
// operation dropped, and its error summary (bits 7 and 15) as the flags left and the
// host's masks make it.
uint32_t StatusWithout(uint32_t status, uint32_t dropped, uint16_t host_control) {
  constexpr uint32_t kStackFault = 0x0040, kErrorSummary = 0x8080;
  status &= ~(dropped | kErrorSummary | (dropped & kInvalid ? kStackFault : 0));
  if (status & ~uint32_t{host_control} & kX87Masks) status |= kErrorSummary;
  return status;
}

void RaiseInSse(uint8_t flags) {
  if (flags & kInvalid) x86::SseDivide(0.0, 0.0);
  if (flags & kDenormal) x86::SseAdd(DBL_TRUE_MIN, 0.0);  // exact: no underflow, no inexact
  if (flags & kZeroDivide) x86::SseDivide(1.0, 0.0);
  if (flags & kOverflow) x86::SseMultiply(DBL_MAX, 2.0);
  if (flags & kUnderflow) x86::SseMultiply(DBL_MIN, DBL_MIN);
  if (flags & kInexact) x86::SseDivide(1.0, 3.0);
}

void RaiseInX87(uint8_t flags) {
  using x86::X87Hidden, x86::X87Keep;
  if (flags & kInvalid) X87Keep(X87Hidden(0.0L) / X87Hidden(0.0L));
  if (flags & kDenormal) X87Keep(X87Hidden(LDBL_TRUE_MIN) + X87Hidden(0.0L));
  if (flags & kZeroDivide) X87Keep(X87Hidden(1.0L) / X87Hidden(0.0L));
  if (flags & kOverflow) X87Keep(X87Hidden(LDBL_MAX) * X87Hidden(2.0L));
  if (flags & kUnderflow) X87Keep(X87Hidden(LDBL_MIN) * X87Hidden(LDBL_MIN));
  if (flags & kInexact) X87Keep(X87Hidden(1.0L) / X87Hidden(3.0L));
}

}  // namespace

void EnterDefaultModes(HostModes& host, ControlWords words) {
  host.words = words;
  host.x87_flags = 0;
  if (UnmasksX87Exceptions(words.x87)) [[unlikely]] {
    host.x87_flags = x86::ReadX87Status() & kX87Masks;
  }
  x86::WriteMxcsr(kMxcsrDefault | (words.mxcsr & kMxcsrFlags));
  const uint16_t x87_control = DefaultX87Control(words.x87);
  if (x87_control != words.x87) x86::WriteX87Control(x87_control);
}

void LeaveDefaultModes(const HostModes& host) {
  x86::WriteMxcsr(host.words.mxcsr);
  const uint16_t host_x87 = host.words.x87;
  if (UnmasksX87Exceptions(host_x87)) [[unlikely]] {
    const uint32_t status = x86::ReadX87Status();
    const uint32_t dropped = status & kX87Masks & ~uint32_t{host_x87} & ~uint32_t{host.x87_flags};
    if (dropped != 0) {
      x86::X87Environment environment = x86::ReadX87Environment();
      environment.control = host_x87;
      environment.status = StatusWithout(environment.status, dropped, host_x87);
      x86::WriteX87Environment(environment);
      return;
    }
  }
  if (DefaultX87Control(host_x87) != host_x87) x86::WriteX87Control(host_x87);
}

SavedFlags SaveAndClearFlags() {
  const uint16_t x87_status = x86::ReadX87Status();
  const uint32_t mxcsr = x86::ReadMxcsrInOrder();
  x86::WriteMxcsr(mxcsr & ~kFlagBits);
  x86::ClearX87Flags();
  return {mxcsr, x87_status};
}

void RestoreFlags(const SavedFlags& saved) {
  x86::WriteMxcsr(saved.mxcsr);
  if ((saved.x87_status & kX87FlagsAndSummary) == 0) {
    x86::ClearX87Flags();
    return;
  }
  // The status word can be written only with the whole environment.
  x86::X87Environment environment = x86::ReadX87Environment();
  environment.status = (environment.status & ~uint32_t{kX87FlagsAndSummary}) |
                       (saved.x87_status & kX87FlagsAndSummary);
  x86::WriteX87Environment(environment);
}

ExceptionFlags TakeRaisedFlags() {
  const uint32_t mxcsr = x86::ReadMxcsrInOrder();
  const ExceptionFlags raised{uint8_t(mxcsr & kFlagBits),
                              uint8_t(x86::ReadX87Status() & kFlagBits)};
  x86::WriteMxcsr(mxcsr & ~kFlagBits);
  x86::ClearX87Flags();
  return raised;
}

void RaiseEveryFlagOf(ExceptionFlags flags) {
  if (flags.double_unit) RaiseInSse(flags.double_unit);
  if (flags.x87) RaiseInX87(flags.x87);
}

}  // namespace vantrel

#endif
