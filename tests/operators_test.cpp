// The arithmetic operators: conversion order seen through lookup, IEEE results at the
// edges, the power and remainder rule tables row by row, and integer division.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "eval/math_error.h"
#include "eval/operators.h"
#include "math/whole_power.h"
#include "support/math_case.h"

namespace vantrel::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kSubnormal = 0x1p-1030;       // below 2^-1026
constexpr double kLargeSubnormal = 0x1p-1024;  // subnormal, but at least 2^-1026
const double kNegativeNaN = -std::numeric_limits<double>::quiet_NaN();
const value_t kNaN = Real(kErrorNaN);

uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

class Operators : public ::testing::TestWithParam<MathCase> {};
TEST_P(Operators, Give) { ExpectMathCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Operators,
    ::testing::Values(
        MathCase{"1+2", Real(3.0)}, MathCase{"0x7+0x2", Real(9.0)}, MathCase{"2*3-4", Real(2.0)},
        MathCase{"8/4/2", Real(1.0)}, MathCase{"0x7FFFFFFF+1", Real(2147483648.0)},
        MathCase{"0.1+0.2", Real(0.1 + 0.2)}, MathCase{"1/0", Real(kInf)},
        MathCase{"-1/0", Real(-kInf)}, MathCase{"1/-0", Real(-kInf)},
        MathCase{"1e308*10", Real(kInf)}, MathCase{"-0-0", Real(-0.0)},
        MathCase{"a+b", Real(3.0), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"a", "b"}},
        MathCase{"a-b", Real(-1.0), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"a", "b"}},
        MathCase{"a*b", Real(2.0), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"a", "b"}},
        MathCase{"a/b", Real(0.5), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"a", "b"}},
        MathCase{"a^b", Real(1.0), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"b", "a"}},
        MathCase{"a%b", Real(1.0), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"b", "a"}},
        MathCase{"a\\b", Integer(0), "", {{"a", Integer(1)}, {"b", Real(2)}}, {"a", "b"}},
        MathCase{"x*x", Real(6.25), "", {{"x", Real(2.5)}}, {"x", "x"}}));

TEST(Arithmetic, InvalidOperationsGiveNaNWithoutAMessage) {
  RecordingHost host;
  ::testing::internal::CaptureStderr();
  for (const char* e : {"0/0", "1/0-1/0", "0*(1/0)", "(1/0)/(1/0)"})
    EXPECT_TRUE(std::isnan(host.Eval(e).rval)) << e;
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(PowerExamples, Operators,
                         ::testing::Values(MathCase{"2^3", Real(8.0)}, MathCase{"2^-1", Real(0.5)},
                                           MathCase{"-2^2", Real(4.0)},
                                           MathCase{"2^3^2", Real(64.0)},
                                           MathCase{"(-2)^3", Real(-8.0)},
                                           MathCase{"(-8)^(1/3)", kNaN, "pow: DOMAIN error\n"},
                                           MathCase{"0^0", Real(1.0), "pow: DOMAIN error\n"},
                                           MathCase{"0^-1", Real(kInf), "pow: DOMAIN error\n"},
                                           MathCase{"10^400", Real(kInf), "pow: OVERFLOW error\n"},
                                           MathCase{"10^-400", Real(0.0)},
                                           MathCase{"0^2", Real(0.0)}, MathCase{"5^0", Real(1.0)},
                                           MathCase{"2^0.5", Real(std::pow(2, 0.5))}));

// x^y through host variables, so that any double can be base and exponent.
MathCase PowerRow(double x, double y, double result, const char* messages = "") {
  return MathCase{"x^y", Real(result), messages, {{"x", Real(x)}, {"y", Real(y)}}, {"y", "x"}};
}

INSTANTIATE_TEST_SUITE_P(
    PowerRules, Operators,
    ::testing::Values(
        // 1: zero or subnormal base, exponent positive (at least 2^-1026), +inf or +NaN.
        PowerRow(0.0, 2.0, 0.0), PowerRow(-0.0, 3.0, 0.0), PowerRow(kSubnormal, 0.5, 0.0),
        PowerRow(0.0, kInf, 0.0), PowerRow(0.0, kErrorNaN, 0.0), PowerRow(0.0, 0x1p-1026, 0.0),
        // 2: zero or subnormal base, exponent +0 or a tiny positive subnormal.
        PowerRow(0.0, 0.0, 1.0, "pow: DOMAIN error\n"),
        PowerRow(kSubnormal, kSubnormal, 1.0, "pow: DOMAIN error\n"),
        // 3: zero or subnormal base, exponent with its sign bit set.
        PowerRow(0.0, -1.0, kInf, "pow: DOMAIN error\n"),
        PowerRow(-0.0, -0.0, kInf, "pow: DOMAIN error\n"),
        PowerRow(0.0, -kInf, kInf, "pow: DOMAIN error\n"),
        PowerRow(0.0, kNegativeNaN, kInf, "pow: DOMAIN error\n"),
        // 4 and 5: infinite or NaN base.
        PowerRow(kInf, 2.0, kInf, "pow: OVERFLOW error\n"),
        PowerRow(-kInf, 0.0, kInf, "pow: OVERFLOW error\n"),
        PowerRow(kErrorNaN, 1.0, kInf, "pow: OVERFLOW error\n"), PowerRow(kInf, -2.0, 0.0),
        PowerRow(kNegativeNaN, -0.0, 0.0),
        // 6: zero or subnormal exponent.
        PowerRow(5.0, 0.0, 1.0), PowerRow(-5.0, -0.0, 1.0), PowerRow(5.0, kLargeSubnormal, 1.0),
        PowerRow(-5.0, -kSubnormal, 1.0),
        // 7: infinite or NaN exponent, whatever the base.
        PowerRow(0.5, kInf, kInf, "pow: OVERFLOW error\n"),
        PowerRow(2.0, -kInf, kInf, "pow: OVERFLOW error\n"),
        PowerRow(1.0, kErrorNaN, kInf, "pow: OVERFLOW error\n"),
        // 8: negative base with a fractional or huge exponent.
        PowerRow(-8.0, 1.0 / 3, kErrorNaN, "pow: DOMAIN error\n"),
        PowerRow(-2.0, 0x1p63, kErrorNaN, "pow: DOMAIN error\n"),
        PowerRow(-1.0, -0x1p64, kErrorNaN, "pow: DOMAIN error\n"),
        // 9 and 10: out of range by y*ln|x|, for integral exponents too; an odd negative power
        // gives +inf.
        PowerRow(10.0, 400.0, kInf, "pow: OVERFLOW error\n"),
        PowerRow(-10.0, 401.0, kInf, "pow: OVERFLOW error\n"),
        PowerRow(2.0, 1024.0, kInf, "pow: OVERFLOW error\n"), PowerRow(2.0, 1023.0, 0x1p1023),
        PowerRow(10.0, -400.0, 0.0), PowerRow(2.0, -1074.0, 0.0),
        PowerRow(-2.0, -1023.0, -0x1p-1023),
        // 11: the ordinary power, negated for a negative base with an odd exponent.
        PowerRow(-2.0, 3.0, -8.0), PowerRow(-2.0, 2.0, 4.0), PowerRow(1.5, 2.0, 2.25),
        PowerRow(2.0, -1022.0, 0x1p-1022)));

// Whole exponents up to 64 are formed by multiplication; the result must be the exact
// power rounded once, as a correctly rounding pow gives it. The reference multiplies in
// 113-bit precision, whose error stays far below what could move the rounding.
#if defined(__SIZEOF_FLOAT128__)
double CorrectlyRoundedPower(double x, unsigned n) {
  __float128 power = 1;
  for (unsigned i = 0; i < n; ++i) power *= x;
  return static_cast<double>(power);
}

TEST(WholePowers, AreRoundedOnceLikeTheExactPower) {
  std::mt19937_64 random(20261220);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  for (int round = 0; round < 20000; ++round) {
    const unsigned n = 2 + round % 63;
    // Bases whose powers stay within 2^±500, both signs, above and below 1.
    const int most_exponent = std::max(0, static_cast<int>(500 / n) - 1);
    const int exponent = static_cast<int>(random() % (2 * most_exponent + 1)) - most_exponent;
    const double sign = random() % 2 ? -1.0 : 1.0;
    const double x = sign * std::ldexp(mantissa(random), exponent);
    ASSERT_EQ(Bits(Power<Path::kEval>(x, n)), Bits(CorrectlyRoundedPower(x, n))) << x << "^" << n;
    // The two-part products themselves, which a processor with fused multiply-add and
    // the square leave out of Power.
    ASSERT_EQ(Bits(WholePowerByParts(x, n)), Bits(CorrectlyRoundedPower(x, n))) << x << "^" << n;
  }
}
#endif

#if defined(VANTREL_WHOLE_POWER_WITH_FMA)
// Where the processor has fused multiply-add, whole powers take it; the double must be the
// one the two-part products by Veltkamp's split give, for every base and exponent.
TEST(WholePowers, AreTheSameWithFusedMultiplyAdd) {
  if (!kProcessorHasFma) GTEST_SKIP() << "the processor has no fused multiply-add";
  std::mt19937_64 random(20261221);
  for (int round = 0; round < 300000; ++round) {
    const unsigned n = 3 + round % 62;
    const int most_exponent = std::max(0, static_cast<int>(500 / n) - 1);
    const int exponent = static_cast<int>(random() % (2 * most_exponent + 1)) - most_exponent;
    // Any 52 bits of fraction, both signs.
    const uint64_t fraction = random() & 0x800FFFFFFFFFFFFF;
    const double x = std::ldexp(std::bit_cast<double>(fraction | 0x3FF0000000000000), exponent);
    ASSERT_EQ(Bits(WholePowerWithFma(x, n)), Bits(WholePowerByParts(x, n)))
        << std::hexfloat << x << "^" << n;
  }
}
#endif

TEST(WholePowers, HaveTheSignOfTheirParity) {
  EXPECT_EQ(Power<Path::kEval>(-3.0, 3.0), -27.0);
  EXPECT_EQ(Power<Path::kEval>(-3.0, 4.0), 81.0);
  EXPECT_EQ(Power<Path::kEval>(-0.5, 5.0), -0.03125);
  EXPECT_EQ(Power<Path::kEval>(7.0, 1.0), 7.0);
  EXPECT_EQ(Power<Path::kEval>(1.1, 2.0), 1.1 * 1.1);  // one rounding: the product itself
}

// Every call computes rounding to nearest, whatever mode the host set, so whole powers
// through Eval are the products rounded once in every mode (glibc's pow rounding upward
// would give 3^2 as 9.0000000000000018).
TEST(WholePowers, AreTheSameInEveryRoundingModeTheHostSets) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    for (const char* text : {"1.1^2", "1.5^3", "3^2", "(-2.5)^5", "1.1^64"}) {
      const value_t nearest = Eval(text, nullptr, nullptr);
      ASSERT_EQ(std::fesetround(mode), 0);
      const value_t power = Eval(text, nullptr, nullptr);
      std::fesetround(FE_TONEAREST);
      EXPECT_EQ(Bits(power.rval), Bits(nearest.rval)) << text << " in mode " << mode;
    }
  }
  EXPECT_EQ(Eval("3^2", nullptr, nullptr).rval, 9.0);
}

// x%y through host variables.
MathCase RemainderRow(double x, double y, double result) {
  return MathCase{"x%y", Real(result), "", {{"x", Real(x)}, {"y", Real(y)}}, {"y", "x"}};
}

INSTANTIATE_TEST_SUITE_P(
    RemainderRules, Operators,
    ::testing::Values(MathCase{"7%3", Real(1.0)}, MathCase{"-7%3", Real(-1.0)},
                      MathCase{"7%-3", Real(1.0)}, MathCase{"5.5%2", Real(1.5)},
                      MathCase{"7%0", Real(0.0)}, MathCase{"0%5", Real(0.0)},
                      MathCase{"-6%3", Real(-0.0)},
                      // 1: zero or tiny divisor.
                      RemainderRow(7.0, -0.0, 0.0), RemainderRow(kInf, kSubnormal, 0.0),
                      RemainderRow(kErrorNaN, 0.0, 0.0),
                      // 2: infinite or NaN divisor: the dividend unchanged.
                      RemainderRow(7.5, kInf, 7.5), RemainderRow(-7.5, -kInf, -7.5),
                      RemainderRow(kInf, kInf, kInf), RemainderRow(-kInf, kErrorNaN, -kInf),
                      // 3 and 4: zero, tiny, infinite or NaN dividend.
                      RemainderRow(-0.0, 5.0, 0.0), RemainderRow(-kSubnormal, 5.0, 0.0),
                      RemainderRow(kInf, 5.0, 0.0), RemainderRow(kErrorNaN, 5.0, 0.0),
                      // 5: the exact remainder with the sign of the dividend.
                      RemainderRow(1e300, 3.0, std::fmod(1e300, 3.0)),
                      RemainderRow(-5.0, 5.0, -0.0),
                      RemainderRow(kLargeSubnormal, 3.0, kLargeSubnormal)));

INSTANTIATE_TEST_SUITE_P(
    IntegerDivision, Operators,
    ::testing::Values(MathCase{"7\\2", Integer(3)}, MathCase{"-7\\2", Integer(-3)},
                      MathCase{"7\\-2", Integer(-3)}, MathCase{"1\\3", Integer(0)},
                      MathCase{"7.9\\2", Integer(3)}, MathCase{"7.5\\2.5", Integer(3)},
                      MathCase{"0x10\\0x3", Integer(5)}, MathCase{"1\\0", Integer(0)},
                      MathCase{"1\\0.5", Integer(0)},
                      MathCase{"-0x80000000\\-1", Integer(-2147483647 - 1)},
                      MathCase{"-0x80000000\\1", Integer(-2147483647 - 1)},
                      MathCase{"1e10\\3", Integer(1410065408 / 3)}));

}  // namespace
}  // namespace vantrel::testing
