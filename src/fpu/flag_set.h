// The floating-point exception flags as the library records and raises them, whatever
// the processor: six flags in the bits x86 gives them, for the unit doubles are computed
// in and for the x87 unit where there is one.
#pragma once

#include <cstdint>

namespace vantrel {

// The six flags, in the same bits in both x86 units' words; on ARM the FPSR's are
// translated to these.
namespace exception_flag {
inline constexpr uint8_t kInvalid = 0x01;
inline constexpr uint8_t kDenormal = 0x02;  // a denormal operand
inline constexpr uint8_t kZeroDivide = 0x04;
inline constexpr uint8_t kOverflow = 0x08;
inline constexpr uint8_t kUnderflow = 0x10;
inline constexpr uint8_t kInexact = 0x20;
inline constexpr uint8_t kAll = 0x3F;
}  // namespace exception_flag

// Flags of both units, each in exception_flag's bits.
struct ExceptionFlags {
  uint8_t double_unit = 0;  // MXCSR's on x86, the FPSR's on ARM
  uint8_t x87 = 0;          // the x87 status word's; none elsewhere

  bool Any() const { return (double_unit | x87) != 0; }
  bool operator==(const ExceptionFlags&) const = default;

  // Both in 16 bits, to be kept in a field of a program's step.
  uint16_t Packed() const { return uint16_t(double_unit | x87 << 8); }
  static ExceptionFlags Unpacked(uint32_t packed) {
    return {uint8_t(packed & exception_flag::kAll), uint8_t(packed >> 8 & exception_flag::kAll)};
  }
};

}  // namespace vantrel
