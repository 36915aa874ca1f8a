// Arithmetic on numbers with a 64-bit significand, rounded to nearest as the x87 unit
// rounds them in its extended precision, in integers: the same values where the
// processor has no x87 unit (64-bit ARM). Products are exact before their one rounding,
// as the unit's are. The arithmetic needs a 128-bit integer type (GCC and Clang on 64-bit
// processors); elsewhere only the type is declared.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vantrel {

// negative × significand × 2^exponent; the significand's top bit is set, or it is 0 for
// zero. The exponent range is that of an int, which no product here leaves.
struct Extended {
  bool negative;
  int exponent;
  uint64_t significand;
};

#if defined(__SIZEOF_INT128__)

namespace extended_detail {

__extension__ typedef unsigned __int128 Wide;

// value × 2^exponent rounded to 64 significant bits, nearest with ties to even.
inline Extended Rounded(bool negative, int exponent, Wide value) {
  if (value == 0) return {negative, 0, 0};
  const int width = 128 - (static_cast<uint64_t>(value >> 64) != 0
                               ? std::countl_zero(static_cast<uint64_t>(value >> 64))
                               : 64 + std::countl_zero(static_cast<uint64_t>(value)));
  if (width <= 64) {
    const int shift = 64 - width;
    return {negative, exponent - shift, static_cast<uint64_t>(value) << shift};
  }
  const int dropped = width - 64;
  Wide kept = value >> dropped;
  const Wide rest = value & ((Wide{1} << dropped) - 1);
  const Wide half = Wide{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  if (kept >> 64) {  // rounded up to the next power of two
    kept >>= 1;
    ++exponent;
  }
  return {negative, exponent + dropped, static_cast<uint64_t>(kept)};
}

}  // namespace extended_detail

// A finite double, exactly.
inline Extended ToExtended(double x) {
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  const int field = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;
  if (field != 0) {
    significand |= uint64_t{1} << 52;
    exponent = field - 1075;
  }
  return extended_detail::Rounded(bits >> 63 != 0, exponent, significand);
}

// a × b, rounded once to 64 significant bits.
inline Extended Multiply(Extended a, Extended b) {
  return extended_detail::Rounded(a.negative != b.negative, a.exponent + b.exponent,
                                  extended_detail::Wide{a.significand} * b.significand);
}

// The double nearest to x (ties to even), subnormal or infinite where x is out of range.
inline double ToDouble(Extended x) {
  const double sign = x.negative ? -1.0 : 1.0;
  if (x.significand == 0) return sign * 0.0;
  // x = significand × 2^exponent with significand in [2^63, 2^64): 53 bits kept, fewer
  // below the normal range (the least one has weight 2^-1074).
  const int top = x.exponent + 63;  // the weight of the significand's top bit
  if (top > 1023) return sign * std::numeric_limits<double>::infinity();
  const int lowest_kept = top >= -1022 ? top - 52 : -1074;
  const int dropped = lowest_kept - x.exponent;  // at least 11
  if (dropped > 64) return sign * 0.0;           // below half the least subnormal
  uint64_t kept = dropped == 64 ? 0 : x.significand >> dropped;
  const uint64_t rest =
      dropped == 64 ? x.significand : x.significand & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  // kept × 2^lowest_kept is exact as a double, 2^1024 included only as infinity.
  if (lowest_kept + 63 - std::countl_zero(kept) > 1023) {
    return sign * std::numeric_limits<double>::infinity();
  }
  return sign * std::ldexp(static_cast<double>(kept), lowest_kept);
}

#if LDBL_MANT_DIG == 113
// A quadruple-precision long double (64-bit ARM Linux), finite, rounded once to 64 bits.
inline Extended ToExtended(long double x) {
  const auto bits = std::bit_cast<extended_detail::Wide>(x);
  const int field = static_cast<int>(bits >> 112 & 0x7FFF);
  extended_detail::Wide significand = bits & ((extended_detail::Wide{1} << 112) - 1);
  int exponent = -16494;
  if (field != 0) {
    significand |= extended_detail::Wide{1} << 112;
    exponent = field - 16495;
  }
  return extended_detail::Rounded(bits >> 127 != 0, exponent, significand);
}

// x exactly, as a quadruple-precision long double.
inline long double ToLongDouble(Extended x) {
  const long double magnitude = std::ldexp(static_cast<long double>(x.significand), x.exponent);
  return x.negative ? -magnitude : magnitude;
}
#endif

#endif  // __SIZEOF_INT128__

}  // namespace vantrel
