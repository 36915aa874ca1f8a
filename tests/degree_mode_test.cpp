// Degree mode: when "$deg" is asked, how its answer counts, and the exact conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "eval/angle.h"
#include "support/float_state.h"
#include "support/math_case.h"

namespace vantrel::testing {
namespace {

// Checks degree mode from the bottom up: the constants, then the two conversions bit by bit, then
// whole expressions against a host that answers "$deg". The conversion helpers are tested by the
// bit table and also supply expected values to the expression tables, so a failure in the bit
// table should be looked at first. The last test compares with plain degree values and so does not
// depend on the helpers.
TEST(DegreeMode, TheConstantsAreExact) {
  EXPECT_EQ(BitsOf(kPi), 0x400921FB54442D18u);
  // 1/180 and 1/pi rounded to 64 bits: significands 0xB60B60B60B60B60B and
  // 0xA2F9836E4E4416F4 at the exponents that make them 0.0055… and 0.318….
  EXPECT_EQ(kOneOver180Extended.significand, 0xB60B60B60B60B60Bu);
  // The value is significand times 2 to this exponent: the significand is about 0.711 * 2^64, and
  // 0.711 * 2^-7 is 0.00555, or 1/180.
  EXPECT_EQ(kOneOver180Extended.exponent, -71);
  EXPECT_EQ(kOneOverPiExtended.significand, 0xA2F9836E4E4416F4u);
  EXPECT_EQ(kOneOverPiExtended.exponent, -65);
  // Scaling by a power of two does not round, so the floating-point constant and its integer form
  // can be compared for equality.
  EXPECT_EQ(kOneOver180,
            std::ldexp(static_cast<long double>(kOneOver180Extended.significand), -71));
  EXPECT_EQ(kOneOverPi, std::ldexp(static_cast<long double>(kOneOverPiExtended.significand), -65));
}

// The conversions, both products with 64-bit significands, in order.
double DegreesToRadians(double x) {
  // Pi comes first and 1/180 second; another order could round differently in the last bit. 90
  // gives the double nearest to pi/2.
  return ExtendedProducts(x, kPi, kOneOver180, kOneOver180Extended);
}
double RadiansToDegrees(double y) {
  // The product with 180 needs the wider exponent range too: for 1e306 it is 1.8e308, above the
  // largest double, yet the final result of about 5.7e307 fits.
  return ExtendedProducts(y, 180.0, kOneOverPi, kOneOverPiExtended);
}

// Conversions whose doubles the x87 unit gives (on x86-64, where its products are the
// reference): every processor gives the same bits.
TEST(DegreeMode, ConversionsGiveTheX87sBits) {
  if (!MachineKeepsExtendedPrecision()) GTEST_SKIP() << "x87 products of 53 bits here";
  struct Conversion {
    double (*convert)(double);
    double argument;
    uint64_t bits;
  };
  // The tiny arguments check that the result is rounded into the subnormal range: 2^-1060 is 16384
  // units of 2^-1074, times 0.0174533 is 285.95, which rounds to 286 or 0x11E. At the other end
  // 1e307 gives infinity.
  const Conversion conversions[] = {
      {DegreesToRadians, 1.0, 0x3F91DF46A2529D39u},
      {DegreesToRadians, 90.0, 0x3FF921FB54442D18u},
      {DegreesToRadians, 1e300, 0x7DDAAFE6D51317BBu},
      {DegreesToRadians, 0x1p-1074, 0x0000000000000000u},
      {DegreesToRadians, 0x1p-1000, 0x0111DF46A2529D39u},
      {DegreesToRadians, -123456.789, 0xC0A0D57474965437u},
      {DegreesToRadians, 0x1p-1060, 0x000000000000011Eu},
      {DegreesToRadians, 1e-310, 0x000000523FDA0E37u},
      {RadiansToDegrees, 1.0, 0x404CA5DC1A63C1F8u},
      {RadiansToDegrees, 0.5, 0x403CA5DC1A63C1F8u},
      {RadiansToDegrees, 1e306, 0x7FD465E1A9AF758Fu},
      {RadiansToDegrees, 1e307, 0x7FF0000000000000u},
      {RadiansToDegrees, -0x1p-1070, 0x8000000000000395u},
      {RadiansToDegrees, 3e-322, 0x0000000000000DA7u},
      {RadiansToDegrees, 0x1.921FB54442D18p+1, 0x4066800000000000u},
  };
  for (const Conversion& c : conversions) {
    EXPECT_EQ(BitsOf(c.convert(c.argument)), c.bits) << c.argument;
  }
}

const std::vector<std::pair<std::string, value_t>> kDegrees = {{"$deg", Integer(1)}};

// The instantiated suites carry their prefix, as in InDegrees/DegreeMode, so this fixture does not
// clash with the plain tests of the same suite name.
class DegreeMode : public ::testing::TestWithParam<MathCase> {};
TEST_P(DegreeMode, Gives) { ExpectMathCase(GetParam()); }

// A sine converts its argument before the call, an arcsine its result after it. Each trigonometric
// call asks for "$deg" again, hence the two lookups in "sin(a)+cos(a)". The answer 4294967297.0 is
// 2^32 + 1 and wraps to 1, so it means degrees.
INSTANTIATE_TEST_SUITE_P(
    InDegrees, DegreeMode,
    ::testing::Values(
        MathCase{"sin(90)", Real(1.0), "", kDegrees, {"$deg"}},
        MathCase{"cos(60)", Real(std::cos(DegreesToRadians(60))), "", kDegrees},
        MathCase{"tan(45)", Real(std::tan(DegreesToRadians(45))), "", kDegrees},
        MathCase{"asin(1)", Real(RadiansToDegrees(std::asin(1.0))), "", kDegrees, {"$deg"}},
        MathCase{"acos(0)", Real(RadiansToDegrees(std::acos(0.0))), "", kDegrees},
        MathCase{"atan(1)", Real(RadiansToDegrees(std::atan(1.0))), "", kDegrees},
        MathCase{"asin(2)",
                 Real(std::bit_cast<double>(uint64_t{0x7FF8000000000000})),
                 "asin: DOMAIN error\n",
                 kDegrees,
                 {"$deg"}},
        // The argument is converted first, then "$deg" is asked.
        MathCase{"sin(a)", Real(1.0), "", {{"$deg", Integer(1)}, {"a", Real(90)}}, {"a", "$deg"}},
        MathCase{"sin(a)+cos(a)",
                 Real(1.0 + std::cos(DegreesToRadians(90))),
                 "",
                 {{"$deg", Integer(1)}, {"a", Real(90)}},
                 {"a", "$deg", "a", "$deg"}},
        // Any answer that ToInteger makes non-zero means degrees.
        MathCase{"sin(90)", Real(1.0), "", {{"$deg", Real(-1.0)}}},
        MathCase{"sin(90)", Real(1.0), "", {{"$deg", Real(4294967297.0)}}},
        MathCase{
            "sin(90)", Real(1.0), "", {{"$deg", Name("d")}, {"d", Integer(2)}}, {"$deg", "d"}}));

// These answers count as zero: none at all, 0.5 because it truncates, 4294967296.0 because 2^32
// wraps to 0, and an error record.
INSTANTIATE_TEST_SUITE_P(
    InRadians, DegreeMode,
    ::testing::Values(MathCase{"sin(90)", Real(std::sin(90.0)), "", {}, {"$deg"}},
                      MathCase{"sin(90)", Real(std::sin(90.0)), "", {{"$deg", Real(0.5)}}},
                      MathCase{"sin(90)", Real(std::sin(90.0)), "", {{"$deg", Real(4294967296.0)}}},
                      MathCase{"sin(90)", Real(std::sin(90.0)), "", {{"$deg", Error('B', 0)}}},
                      MathCase{"asin(1)", Real(std::asin(1.0)), "", {{"$deg", Integer(0)}}},
                      MathCase{"atan(1)", Real(std::atan(1.0)), "", {{"$deg", Real(0.0 / 1.0)}}}));

// The tolerances allow a few units in the last place: near 90 neighbouring doubles lie about
// 1.4e-14 apart.
TEST(DegreeMode, ResultsWithinRounding) {
  RecordingHost host;
  host.Set("$deg", Integer(1));
  EXPECT_NEAR(host.Eval("asin 1").rval, 90.0, 1e-13);
  EXPECT_NEAR(host.Eval("atan 1").rval, 45.0, 1e-13);
  EXPECT_NEAR(host.Eval("cos 60").rval, 0.5, 1e-15);
}

}  // namespace
}  // namespace vantrel::testing
