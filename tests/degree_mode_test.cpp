// Degree mode: when "$deg" is asked, how its answer counts, and the exact conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "eval/angle.h"
#include "support/math_case.h"

namespace vantrel::testing {
namespace {

// The degree conversions are checked from the constants upwards: first their bits, then whole
// expressions run against a host whose answer to "$deg" selects the unit. Expected values come
// from local helpers that multiply in the same order and precision, so the rows need no tolerance.
// The last test compares with plain angles instead, independently of those helpers.
struct ExtendedBits {
  uint64_t significand;
  uint16_t exponent;
};

// Assumes the little-endian x87 format: 8 bytes of significand, then 2 of sign and exponent. The
// rest of a long double is padding with no dependable value, so the object can't be compared
// whole. 1.0L gives 0x8000000000000000 and 0x3FFF.
ExtendedBits BitsOf80(long double x) {
  ExtendedBits bits{};
  std::memcpy(&bits.significand, &x, 8);
  std::memcpy(&bits.exponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return bits;
}

// Exponents are biased by 16383, so 0x3FF7 means 2^-8: about 1.4222 / 256, or 1/180. The
// significand of kOneOverPi fits the reciprocal of the double kPi, not of π itself, so a more
// accurate constant would fail here.
TEST(DegreeMode, TheConstantsAreExact) {
  EXPECT_EQ(BitsOf(kPi), 0x400921FB54442D18u);
  EXPECT_EQ(BitsOf80(kOneOver180).exponent, 0x3FF7);
  EXPECT_EQ(BitsOf80(kOneOver180).significand, 0xB60B60B60B60B60Bu);
  EXPECT_EQ(BitsOf80(kOneOverPi).exponent, 0x3FFD);
  EXPECT_EQ(BitsOf80(kOneOverPi).significand, 0xA2F9836E4E4416F4u);
}

// The conversions as written out: both products in extended precision, in order.
double DegreesToRadians(double x) { return double((static_cast<long double>(x) * kPi) * kOneOver180); }
// The cast must precede the first product, or that product would already be rounded to a double.
double RadiansToDegrees(double y) { return double((static_cast<long double>(y) * 180.0L) * kOneOverPi); }

const std::vector<std::pair<std::string, value_t>> kDegrees = {{"$deg", Integer(1)}};

// Parameterised suites register under their prefix, as in InDegrees/DegreeMode, so they don't
// clash with the plain tests named DegreeMode.
class DegreeMode : public ::testing::TestWithParam<MathCase> {};
TEST_P(DegreeMode, Gives) { ExpectMathCase(GetParam()); }

// The unit is asked for at each function call and not remembered: "sin(a)+cos(a)" looks up "$deg"
// twice. The real 4294967297 is 2^32 + 1, whose low 32 bits are 1, hence degrees.
INSTANTIATE_TEST_SUITE_P(
    InDegrees, DegreeMode,
    ::testing::Values(MathCase{"sin(90)", Real(1.0), "", kDegrees, {"$deg"}},
                      MathCase{"cos(60)", Real(std::cos(DegreesToRadians(60))), "", kDegrees},
                      MathCase{"tan(45)", Real(std::tan(DegreesToRadians(45))), "", kDegrees},
                      MathCase{"asin(1)", Real(RadiansToDegrees(std::asin(1.0))), "", kDegrees, {"$deg"}},
                      MathCase{"acos(0)", Real(RadiansToDegrees(std::acos(0.0))), "", kDegrees},
                      MathCase{"atan(1)", Real(RadiansToDegrees(std::atan(1.0))), "", kDegrees},
                      MathCase{"asin(2)", Real(std::bit_cast<double>(uint64_t{0x7FF8000000000000})),
                               "asin: DOMAIN error\n", kDegrees, {"$deg"}},
                      // The argument is converted first, then "$deg" is asked.
                      MathCase{"sin(a)", Real(1.0), "", {{"$deg", Integer(1)}, {"a", Real(90)}}, {"a", "$deg"}},
                      MathCase{"sin(a)+cos(a)", Real(1.0 + std::cos(DegreesToRadians(90))), "",
                               {{"$deg", Integer(1)}, {"a", Real(90)}}, {"a", "$deg", "a", "$deg"}},
                      // Any answer that ToInteger makes non-zero means degrees.
                      MathCase{"sin(90)", Real(1.0), "", {{"$deg", Real(-1.0)}}},
                      MathCase{"sin(90)", Real(1.0), "", {{"$deg", Real(4294967297.0)}}},
                      MathCase{"sin(90)", Real(1.0), "", {{"$deg", Name("d")}, {"d", Integer(2)}}, {"$deg", "d"}}));

// These answers all convert to zero: 0.5 truncates to 0, and 4294967296 is 2^32, whose low 32 bits
// are 0. An error answer also selects radians and doesn't become the result.
INSTANTIATE_TEST_SUITE_P(
    InRadians, DegreeMode,
    ::testing::Values(MathCase{"sin(90)", Real(std::sin(90.0)), "", {}, {"$deg"}},
                      MathCase{"sin(90)", Real(std::sin(90.0)), "", {{"$deg", Real(0.5)}}},
                      MathCase{"sin(90)", Real(std::sin(90.0)), "", {{"$deg", Real(4294967296.0)}}},
                      MathCase{"sin(90)", Real(std::sin(90.0)), "", {{"$deg", Error('B', 0)}}},
                      MathCase{"asin(1)", Real(std::asin(1.0)), "", {{"$deg", Integer(0)}}},
                      MathCase{"atan(1)", Real(std::atan(1.0)), "", {{"$deg", Real(0.0 / 1.0)}}}));

// The tolerance is needed because the conversion starts from a rounded arcsine or arctangent;
// 1e-13 is about seven steps between doubles near 90.
TEST(DegreeMode, ResultsWithinRounding) {
  RecordingHost host;
  host.Set("$deg", Integer(1));
  EXPECT_NEAR(host.Eval("asin 1").rval, 90.0, 1e-13);
  EXPECT_NEAR(host.Eval("atan 1").rval, 45.0, 1e-13);
  EXPECT_NEAR(host.Eval("cos 60").rval, 0.5, 1e-15);
}

}  // namespace
}  // namespace vantrel::testing
