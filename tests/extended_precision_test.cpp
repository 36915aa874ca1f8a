// Products with 64-bit significands in integers, as the processors without an x87 unit
// form the degree conversions and the power's magnitude: the same roundings as the x87
// unit's, checked against it where there is one.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "math/extended_precision.h"
#include "support/float_state.h"
#include "support/values.h"

namespace vantrel::testing {
namespace {

#if LDBL_MANT_DIG == 64

// A finite double: random bits for significand and sign, an exponent field from the
// range given, short significands too (their products hit the ties).
double RandomDouble(std::mt19937_64& random, int lowest_field, int highest_field) {
  const uint64_t field = std::uniform_int_distribution<uint64_t>(uint64_t(lowest_field),
                                                                 uint64_t(highest_field))(random);
  uint64_t fraction = random() & ((uint64_t{1} << 52) - 1);
  if (random() % 3 == 0) fraction &= ~((uint64_t{1} << (random() % 52)) - 1);
  return std::bit_cast<double>((random() & 1) << 63 | field << 52 | fraction);
}

long double RandomExtended(std::mt19937_64& random) {
  uint64_t significand = random() | uint64_t{1} << 63;
  if (random() % 3 == 0) significand &= ~((uint64_t{1} << (random() % 63)) - 1);
  const int exponent = int(random() % 200) - 100 - 63;
  return std::ldexp(static_cast<long double>(significand), exponent);
}

Extended ToExtendedExactly(long double x) {
  int exponent;
  const long double fraction = std::frexp(std::fabs(x), &exponent);
  return {std::signbit(x), exponent - 64, static_cast<uint64_t>(std::ldexp(fraction, 64))};
}

TEST(ExtendedPrecision, TwoProductsGiveTheX87sDouble) {
  if (!MachineKeepsExtendedPrecision()) GTEST_SKIP() << "x87 products of 53 bits here";
  std::mt19937_64 random(20270101);
  for (int i = 0; i < 200000; ++i) {
    // Every double (subnormal ones included) times doubles and 64-bit numbers of many
    // magnitudes: results overflow, fall to subnormals or to zero, or stay normal.
    const double x = RandomDouble(random, 0, 2046);
    const double a = i % 4 == 0 ? 0x1.921FB54442D18p+1 : RandomDouble(random, 1023 - 80, 1023 + 80);
    const long double b = RandomExtended(random);
    const double expected = static_cast<double>((static_cast<long double>(x) * a) * b);
    const double got =
        ToDouble(Multiply(Multiply(ToExtended(x), ToExtended(a)), ToExtendedExactly(b)));
    ASSERT_EQ(BitsOf(got), BitsOf(expected)) << std::hexfloat << x << " × " << a << " × " << b;
  }
}

TEST(ExtendedPrecision, OneProductRoundsAsTheX87) {
  if (!MachineKeepsExtendedPrecision()) GTEST_SKIP() << "x87 products of 53 bits here";
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const double y = RandomDouble(random, 1023 - 30, 1023 + 30);
    const long double l = RandomExtended(random);
    const long double expected = static_cast<long double>(y) * l;
    const Extended got = Multiply(ToExtended(y), ToExtendedExactly(l));
    const Extended want = ToExtendedExactly(expected);
    ASSERT_EQ(got.significand, want.significand) << std::hexfloat << y << " × " << l;
    ASSERT_EQ(got.exponent, want.exponent);
    ASSERT_EQ(got.negative, want.negative);
  }
}

#endif

#if LDBL_MANT_DIG == 113

// The quadruple-precision logarithm rounded to 64 bits: to nearest, ties to even.
TEST(ExtendedPrecision, QuadrupleRoundsToSixtyFourBits) {
  struct Case {
    long double quad;
    uint64_t significand;
    int exponent;
  };
  const Case cases[] = {
      {1.0L + 0x1p-64L, uint64_t{1} << 63, -63},                    // a tie, to even
      {1.0L + 0x3p-64L, (uint64_t{1} << 63) + 2, -63},              // a tie, up to even
      {1.0L + 0x1p-64L + 0x1p-100L, (uint64_t{1} << 63) + 1, -63},  // above the tie
      {2.0L - 0x1p-65L, uint64_t{1} << 63, -62},                    // up to the next power
      {-709.78125L, 0xB1720000'00000000u, -54},
  };
  for (const Case& c : cases) {
    const Extended got = ToExtended(c.quad);
    EXPECT_EQ(got.significand, c.significand) << static_cast<double>(c.quad);
    EXPECT_EQ(got.exponent, c.exponent) << static_cast<double>(c.quad);
    EXPECT_EQ(ToLongDouble(got), std::ldexp(static_cast<long double>(c.significand), c.exponent) *
                                     (c.quad < 0 ? -1 : 1));
  }
}

#endif

}  // namespace
}  // namespace vantrel::testing
