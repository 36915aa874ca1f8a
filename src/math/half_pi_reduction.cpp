#include "math/half_pi_reduction.h"

#include <bit>
#include <cstdint>

namespace vantrel {

namespace {

constexpr double kQuarterPi = 0x1.921FB54442D18p-1;
constexpr double kTwoOverPi = 0x1.45F306DC9C883p-1;
constexpr DoubleDouble kHalfPi{0x1.921FB54442D18p+0, 0x1.1A62633145C07p-54};

// Below this magnitude n stays under 2^20, so that n times each of the first three parts
// of π/2 below, which have at most 33 significant bits, is an exact double (Cody and
// Waite). The four parts add up to π/2 within 2^-160.
constexpr double kCodyWaiteLimit = 0x1p20;
constexpr double kHalfPiPart1 = 0x1.921FB544p+0;
constexpr double kHalfPiPart2 = 0x1.0B4611A6p-34;
constexpr double kHalfPiPart3 = 0x1.3198A2Ep-69;
constexpr double kHalfPiPart4 = 0x1.B839A252049C1p-104;

// Adding and taking away 1.5 × 2^52 rounds a double below 2^51 to a whole number.
constexpr double kRoundingShift = 0x1.8p52;

// 2/π to 224 bits, most significant word first: 0.A2F9836E 4E441529 ...
constexpr uint32_t kTwoOverPiWords[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                        0xDB629599, 0x3C439041, 0xFE5163AB};
constexpr int kWordCount = 7;
constexpr int kProductWords = kWordCount + 3;  // the 53-bit significand takes two, one spare
constexpr int kFractionWords = 6;

// bits × 2^exponent, of bits only the leading 53 (cut off, not rounded). The double is put
// together from its fields, so that no rounding can come in; the result must be normal.
double ScaledDouble(uint64_t bits, int exponent) {
  if (bits == 0) return 0.0;
  const int leading_zeros = std::countl_zero(bits);
  const uint64_t significand = (bits << leading_zeros) >> 11;  // leading 1 in bit 52
  const int64_t biased = exponent + 11 - leading_zeros + 52 + 1023;
  return std::bit_cast<double>((static_cast<uint64_t>(biased) << 52) |
                               (significand & ((uint64_t{1} << 52) - 1)));
}

// The 32 bits of the product from bit `low` upward.
uint32_t BitsFrom(const uint32_t (&product)[kProductWords], int low) {
  const int word = low / 32;
  const uint64_t pair = product[word] | (uint64_t{product[word + 1]} << 32);
  return static_cast<uint32_t>(pair >> (low % 32));
}

// Payne and Hanek: x × 2/π formed exactly in integers, from which the two bits above the
// point give the quadrant and 192 bits below it the fraction of a quarter turn; x is at
// least 1/2 and below 2^53.
ReducedAngle ReduceLarge(double ax) {
  const uint64_t bits = std::bit_cast<uint64_t>(ax);
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int exponent = static_cast<int>(bits >> 52) - 1075;  // ax = significand × 2^exponent

  // significand × (2/π × 2^224), least significant word first.
  uint32_t product[kProductWords] = {};
  const uint32_t halves[2] = {static_cast<uint32_t>(significand),
                              static_cast<uint32_t>(significand >> 32)};
  for (int i = 0; i < kWordCount; ++i) {
    const int at = kWordCount - 1 - i;
    uint64_t carry = 0;
    for (int j = 0; j < 2; ++j) {
      const uint64_t sum = uint64_t{kTwoOverPiWords[i]} * halves[j] + product[at + j] + carry;
      product[at + j] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
    for (int k = at + 2; carry != 0 && k < kProductWords; ++k) {
      const uint64_t sum = product[k] + carry;
      product[k] = static_cast<uint32_t>(sum);
      carry = sum >> 32;
    }
  }

  // x × 2/π = product × 2^(exponent - 224): bit `point` of the product has the weight 1.
  const int point = 32 * kWordCount - exponent;
  unsigned quadrant = BitsFrom(product, point) & 3;
  uint32_t fraction[kFractionWords];  // most significant first
  for (int k = 0; k < kFractionWords; ++k) fraction[k] = BitsFrom(product, point - 32 * (k + 1));

  // From half a turn on, the nearer multiple is the next one and the fraction negative.
  const bool negative = (fraction[0] >> 31) != 0;
  if (negative) {
    quadrant = (quadrant + 1) & 3;
    uint64_t borrow = 0;  // the fraction's magnitude: 2^192 minus its words
    for (int k = kFractionWords - 1; k >= 0; --k) {
      const uint64_t difference = 0 - uint64_t{fraction[k]} - borrow;
      fraction[k] = static_cast<uint32_t>(difference);
      borrow = (difference >> 32) & 1;
    }
  }

  // The fraction's leading 128 bits from its first non-zero word, as a double-double.
  int first = 0;
  while (first < kFractionWords - 1 && fraction[first] == 0) ++first;
  auto word = [&](int k) { return k < kFractionWords ? uint64_t{fraction[k]} : uint64_t{0}; };
  uint64_t upper = (word(first) << 32) | word(first + 1);
  uint64_t lower = (word(first + 2) << 32) | word(first + 3);
  const int shift = std::countl_zero(upper);  // below 32: word `first` is not zero
  if (shift > 0) {
    upper = (upper << shift) | (lower >> (64 - shift));
    lower <<= shift;
  }
  const int scale = -32 * (first + 4) - shift;  // (upper × 2^64 + lower) × 2^scale
  const DoubleDouble turns{ScaledDouble(upper, scale + 64),
                           ScaledDouble(((upper & 0x7FF) << 53) | (lower >> 11), scale + 11)};

  const DoubleDouble remainder = Multiply(turns, kHalfPi);
  return {quadrant, negative ? Negate(remainder) : remainder};
}

// Cody and Waite: x - n × π/2 with π/2 in four parts, for x below kCodyWaiteLimit.
ReducedAngle ReduceModerate(double ax) {
  const double n = (ax * kTwoOverPi + kRoundingShift) - kRoundingShift;
  const double first = ax - n * kHalfPiPart1;  // exact: the two lie within a factor of 2
  const DoubleDouble second = ExactSum(first, -n * kHalfPiPart2);
  const DoubleDouble third = ExactSum(second.high, -n * kHalfPiPart3);
  const double low = (third.low + second.low) - n * kHalfPiPart4;
  return {static_cast<unsigned>(n) & 3, ExactSum(third.high, low)};
}

}  // namespace

ReducedAngle ReduceByHalfPi(double x) {
  const double ax = x < 0 ? -x : x;
  if (ax <= kQuarterPi) return {0, {x, 0.0}};
  ReducedAngle reduced = ax < kCodyWaiteLimit ? ReduceModerate(ax) : ReduceLarge(ax);
  if (x < 0) {
    reduced.quadrant = (4 - reduced.quadrant) & 3;
    reduced.remainder = Negate(reduced.remainder);
  }
  return reduced;
}

}  // namespace vantrel
