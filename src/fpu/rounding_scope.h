// A scope for the standard library's decimal conversion on 32-bit Windows, whose x87
// code needs the unit's 53-bit precision (the 64-bit DLL's conversion is correctly
// rounded under either precision, as its tests show). Every call computes in the default
// modes (host_environment.h), rounding to nearest in both units; elsewhere the
// conversion computes in double precision and the scope does nothing.
#pragma once

#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#include "arch/x86.h"
#endif

namespace vantrel {

#if defined(_WIN32) && defined(__i386__)

// The MinGW runtime's conversion computes with the x87 unit, which a host may leave at
// 64-bit precision, and then rounds twice, once to 64 bits and then to 53: 53 bits and to
// nearest meanwhile.
class NearestRoundingScope {
 public:
  NearestRoundingScope() {
    saved_ = x86::ReadX87ControlInOrder();
    x86::WriteX87Control(static_cast<uint16_t>((saved_ & ~kControlBits) | kDoublePrecision));
  }
  ~NearestRoundingScope() { x86::WriteX87Control(saved_); }
  NearestRoundingScope(const NearestRoundingScope&) = delete;
  NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

 private:
  static constexpr uint16_t kControlBits = 0x0F00;      // precision (bits 8, 9), rounding (10, 11)
  static constexpr uint16_t kDoublePrecision = 0x0200;  // 53 bits; rounding 0 is to nearest
  uint16_t saved_;
};

#else

class NearestRoundingScope {
 public:
  NearestRoundingScope() {}
  ~NearestRoundingScope() {}
  NearestRoundingScope(const NearestRoundingScope&) = delete;
  NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;
};

#endif

}  // namespace vantrel
