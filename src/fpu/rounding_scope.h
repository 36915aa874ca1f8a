// Whether the host's rounding mode is the default one, asked without a library call; and
// a scope that rounds to nearest double meanwhile, whatever the host set.
#pragma once

#include <cfenv>
#include <cstdint>
#include <limits>

namespace vantrel {

// Only when rounding to nearest do 1 + tiny and 1 - tiny both come out as 1. The volatile
// keeps the compiler from deciding it in advance.
inline bool RoundsToNearest() {
  static volatile float smallest = std::numeric_limits<float>::min();
  const float tiny = smallest;
  return tiny + 1.0f == 1.0f - tiny;
}

// For the standard library's decimal conversion, whose fast cases round with the
// floating-point unit as the host left it; the host's setting comes back at the end.
#if defined(_WIN32) && defined(__i386__)

// The MinGW runtime's conversion computes with the x87 unit, which a host may leave at
// 64-bit precision (rounding twice, once to 64 bits and then to 53) or in another
// rounding mode: 53 bits and to nearest meanwhile.
class NearestRoundingScope {
 public:
  NearestRoundingScope() {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved_) : : "memory");
    const uint16_t nearest = static_cast<uint16_t>((saved_ & ~kControlBits) | kDoublePrecision);
    __asm__ __volatile__("fldcw %0" : : "m"(nearest) : "memory");
  }
  ~NearestRoundingScope() { __asm__ __volatile__("fldcw %0" : : "m"(saved_) : "memory"); }
  NearestRoundingScope(const NearestRoundingScope&) = delete;
  NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

 private:
  static constexpr uint16_t kControlBits = 0x0F00;      // precision (bits 8, 9), rounding (10, 11)
  static constexpr uint16_t kDoublePrecision = 0x0200;  // 53 bits; rounding 0 is to nearest
  uint16_t saved_;
};

#else

// Elsewhere the conversion computes in double precision; only the rounding mode may need
// setting, which is seldom, so it is asked first without a library call.
class NearestRoundingScope {
 public:
  NearestRoundingScope() : saved_(RoundsToNearest() ? FE_TONEAREST : std::fegetround()) {
    if (saved_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  }
  ~NearestRoundingScope() {
    if (saved_ != FE_TONEAREST) std::fesetround(saved_);
  }
  NearestRoundingScope(const NearestRoundingScope&) = delete;
  NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

 private:
  int saved_;
};

#endif

}  // namespace vantrel
