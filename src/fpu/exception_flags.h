// The exception flags of both units as a computation raises them: recorded once, where a
// prepared program computes an operation of numbers ahead of its runs, and raised again
// by each run at the place the operation had, so that the run's flags are those its
// arithmetic would have raised.
#pragma once

#include <cstdint>

namespace vantrel {

// The six flags, in the same bits in both units' words.
namespace exception_flag {
inline constexpr uint8_t kInvalid = 0x01;
inline constexpr uint8_t kDenormal = 0x02;  // a denormal operand
inline constexpr uint8_t kZeroDivide = 0x04;
inline constexpr uint8_t kOverflow = 0x08;
inline constexpr uint8_t kUnderflow = 0x10;
inline constexpr uint8_t kInexact = 0x20;
inline constexpr uint8_t kAll = 0x3F;
}  // namespace exception_flag

// Flags of both units, each in its unit's bits (exception_flag).
struct ExceptionFlags {
  uint8_t sse = 0;  // MXCSR bits 0 to 5
  uint8_t x87 = 0;  // the x87 status word's bits 0 to 5

  bool Any() const { return (sse | x87) != 0; }
  bool operator==(const ExceptionFlags&) const = default;

  // Both in 16 bits, to be kept in a field of a program's step.
  uint16_t Packed() const { return uint16_t(sse | x87 << 8); }
  static ExceptionFlags Unpacked(uint32_t packed) {
    return {uint8_t(packed & exception_flag::kAll), uint8_t(packed >> 8 & exception_flag::kAll)};
  }
};

// For its lifetime, the flags of both units cleared, so that Take reads what the
// computations since raised; at its end the flags of both as they were before, exactly:
// MXCSR's denormal flag too, which fesetexceptflag leaves as it finds it. What is
// recorded must be computed in calls the compiler cannot move across the recording:
// functions marked VANTREL_FLAGS_BOUNDARY (base/attributes.h).
class FlagRecording {
 public:
  FlagRecording();
  ~FlagRecording();
  FlagRecording(const FlagRecording&) = delete;
  FlagRecording& operator=(const FlagRecording&) = delete;

  // The flags raised since the recording began or since the last Take, which clears them.
  ExceptionFlags Take();

 private:
  uint32_t mxcsr_;       // with the host's flags
  uint16_t x87_status_;  // the same
};

// Raises flags, exactly these, each in its own unit, by arithmetic on operands the
// compiler cannot see, as an operation that raises them would: the inexact flag with an
// overflow or an underflow, as every masked one raises it (in the default modes, where
// runs compute).
void RaiseEveryFlagOf(ExceptionFlags flags);

// The same, with what most operations raise, MXCSR's inexact flag alone, raised inline
// (by 1/3) in a few instructions instead of a call of some twenty. A volatile asm stays
// in its place among the calls around it, a callback among them; a memory clobber would
// only have the steps around it keep their operands in memory.
inline void RaiseFlags(ExceptionFlags flags) {
  if (flags.sse == exception_flag::kInexact && flags.x87 == 0) [[likely]] {
    double one = 1.0;
    const double three = 3.0;
    __asm__ __volatile__("divsd %1, %0" : "+x"(one) : "x"(three));
    return;
  }
  RaiseEveryFlagOf(flags);
}

}  // namespace vantrel
