// The unary minus and the 18 functions: result kinds, the math-error table row by row,
// and the messages on standard error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "eval/math_error.h"
#include "support/math_case.h"

namespace vantrel::testing {
namespace {

// The value the tables expect wherever 1/0 reaches the result unchanged or a routine overflows
// upward.
constexpr double kInf = std::numeric_limits<double>::infinity();
const value_t kNaN = Real(kErrorNaN);  // the NaN every error result carries
const value_t kPlusInf = Real(kInf);
const value_t kMinusInf = Real(-kInf);

// The tables below run as ResultKinds/Functions and MathErrors/Functions, so the plain tests
// further down can use the suite name Functions without clashing with this fixture.
class Functions : public ::testing::TestWithParam<MathCase> {};
TEST_P(Functions, Give) { ExpectMathCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    ResultKinds, Functions,
    ::testing::Values(MathCase{"-0x10", Integer(-16)}, MathCase{"-(0x10)", Real(-16.0)},
                      MathCase{"-n", Real(-3.0), "", {{"n", Integer(3)}}, {"n"}},
                      MathCase{"-(0)", Real(-0.0)}, MathCase{"abs(-0x3)", Real(3.0)},
                      MathCase{"abs(-0)", Real(0.0)}, MathCase{"int(-2.5)", Real(-3.0)},
                      MathCase{"int(-2.7)", Real(-3.0)}, MathCase{"int(1e300)", Real(1e300)},
                      MathCase{"int(0x10)", Real(16.0)}, MathCase{"fix(-2.5)", Integer(-2)},
                      MathCase{"fix(-2.7)", Integer(-2)}, MathCase{"fix(0x7)", Integer(7)},
                      MathCase{"fix(1e10)", Integer(1410065408)},
                      MathCase{"frac(-2.75)", Real(-0.75)},
                      MathCase{"frac(-2.7)", Real(-2.7 - -2.0)}, MathCase{"frac(-0)", Real(0.0)},
                      MathCase{"frac(-2)", Real(-0.0)}, MathCase{"frac(1/0)", Real(0.0)},
                      MathCase{"frac(-1/0)", Real(0.0)}, MathCase{"frac(0/0)", Real(0.0)},
                      MathCase{"sqrt(16)", Real(4.0)}, MathCase{"sqrt(-0)", Real(-0.0)},
                      MathCase{"curt(0)", Real(0.0)}, MathCase{"curt(-0)", Real(0.0)},
                      MathCase{"curt(8)", Real(std::pow(8.0, 0x1.5555555555555p-2))},
                      MathCase{"log(1000)", Real(3.0)}, MathCase{"ln(1)", Real(0.0)},
                      MathCase{"exp(0)", Real(1.0)}, MathCase{"tanh(1/0)", Real(1.0)},
                      MathCase{"atan(0)", Real(0.0)}));

// Messages carry the name of the underlying routine: curt reports as pow, ln as log, log as log10.
// sin, cos and tan give NaN without a message from a magnitude of 2^53 on, and exp falls to 0
// silently at its lower limit. curt treats both infinities and NaN as overflow, and only finite
// negative arguments as a domain error. In the last row both operands fail, so both messages
// appear, in evaluation order.
INSTANTIATE_TEST_SUITE_P(
    MathErrors, Functions,
    ::testing::Values(
        MathCase{"sqrt(-1)", kNaN, "sqrt: DOMAIN error\n"},
        MathCase{"sqrt(-1/0)", kNaN, "sqrt: DOMAIN error\n"},
        MathCase{"curt(-8)", kNaN, "pow: DOMAIN error\n"},
        MathCase{"curt(-1e-300)", kNaN, "pow: DOMAIN error\n"},
        MathCase{"curt(1/0)", kPlusInf, "pow: OVERFLOW error\n"},
        MathCase{"curt(-1/0)", kPlusInf, "pow: OVERFLOW error\n"},
        MathCase{"curt(0/0)", kPlusInf, "pow: OVERFLOW error\n"}, MathCase{"sin(1e16)", kNaN},
        MathCase{"cos(big)", kNaN, "", {{"big", Real(-0x1p53)}}}, MathCase{"tan(1/0)", kNaN},
        MathCase{"sin(0/0)", kNaN}, MathCase{"asin(2)", kNaN, "asin: DOMAIN error\n"},
        MathCase{"acos(-1.0000001)", kNaN, "acos: DOMAIN error\n"},
        MathCase{"acos(0/0)", kNaN, "acos: DOMAIN error\n"},
        MathCase{"asin(1/0)", kNaN, "asin: DOMAIN error\n"},
        MathCase{"sinh(710.4755859375)", kPlusInf, "sinh: OVERFLOW error\n"},
        MathCase{"sinh(-710.4755859375)", kMinusInf, "sinh: OVERFLOW error\n"},
        MathCase{"sinh(-1/0)", kMinusInf, "sinh: OVERFLOW error\n"},
        MathCase{"cosh(-710.4755859375)", kPlusInf, "cosh: OVERFLOW error\n"},
        MathCase{"cosh(0/0)", kPlusInf, "cosh: OVERFLOW error\n"},
        MathCase{"exp(709.7822265625)", kPlusInf, "exp: OVERFLOW error\n"},
        MathCase{"exp(710)", kPlusInf, "exp: OVERFLOW error\n"},
        MathCase{"exp(1/0)", kPlusInf, "exp: OVERFLOW error\n"}, MathCase{"exp(-1000)", Real(0.0)},
        MathCase{"exp(-708.39599609375)", Real(0.0)}, MathCase{"exp(-1/0)", Real(0.0)},
        MathCase{"ln(0)", kMinusInf, "log: SING error\n"},
        MathCase{"ln(-0)", kMinusInf, "log: SING error\n"},
        MathCase{"ln(-1)", kNaN, "log: DOMAIN error\n"},
        MathCase{"ln(1/0)", kPlusInf, "log: OVERFLOW error\n"},
        MathCase{"log(0)", kMinusInf, "log10: SING error\n"},
        MathCase{"log(-1)", kNaN, "log10: DOMAIN error\n"},
        MathCase{"log(1/0)", kPlusInf, "log10: OVERFLOW error\n"},
        MathCase{"sqrt(-1)+ln(0)", kNaN, "sqrt: DOMAIN error\nlog: SING error\n"}));

// The library's answers come from the platform's routines at run time; the compiler
// must not fold the expected values with its own, more exact arithmetic.
double AtRunTime(double (*routine)(double), double x) {
  // The volatile read hides the value from the compiler, so the routine has to be called with it
  // at run time.
  volatile double argument = x;
  return routine(argument);
}

// Each argument lies just inside a limit from the MathErrors table, for example 709.78 against
// 709.7822265625 for exp, so a limit moved inward fails here.
TEST(Functions, BelowTheThresholdsTheRoutinesAnswer) {
  RecordingHost host;
  EXPECT_TRUE(IsReal(host.Eval("exp(709.78)"), AtRunTime(std::exp, 709.78)));
  EXPECT_TRUE(IsReal(host.Eval("exp(-708.3959)"), AtRunTime(std::exp, -708.3959)));
  EXPECT_TRUE(IsReal(host.Eval("sinh(710.47)"), AtRunTime(std::sinh, 710.47)));
  // This is 2^53 - 1, the largest double below the limit at which sin gives NaN.
  host.Set("big", Real(0x1.fffffffffffffp52));
  EXPECT_TRUE(IsReal(host.Eval("sin(big)"), AtRunTime(std::sin, 0x1.fffffffffffffp52)));
}

TEST(Functions, NamesMatchWholeOnly) {
  RecordingHost host;
  EXPECT_TRUE(IsReal(host.Eval("sinh 0"), 0.0));
  EXPECT_TRUE(IsReal(host.Eval("cosh 0"), 1.0));
  EXPECT_TRUE(IsReal(host.Eval("ln 1"), 0.0));
  EXPECT_TRUE(IsReal(host.Eval("log 100"), 2.0));
  // The name starts with sin, yet it is not read as sin followed by something else: the whole word
  // is unknown, which is error B at the position where the name begins.
  EXPECT_TRUE(IsError(host.Eval("sinus(1)"), 'B', 0));
  EXPECT_TRUE(IsError(host.Eval("lg(1)"), 'B', 0));
}

TEST(Functions, NoneButTheTrigonometricOnesAsksForDegreeMode) {
  RecordingHost host;
  // These texts hold no variables, so a recorded lookup could only come from a function asking for
  // a setting such as $deg.
  for (const char* e : {"sqrt 4", "curt 8", "sinh 1", "cosh 1", "tanh 1", "exp 1", "ln 2", "log 2",
                        "abs -1", "int 2.5", "fix 2.5", "frac 2.5", "-1"}) {
    host.Eval(e);
  }
  EXPECT_TRUE(host.lookups.empty());
}

TEST(Functions, ErrorNaNIsQuietWithTheSignBitClear) {
  // The bits are compared because a NaN never equals itself. The sign matters too: the x86 default
  // NaN of 0/0 is 0xFFF8000000000000, a different record.
  EXPECT_EQ(BitsOf(kErrorNaN), 0x7FF8000000000000u);
}

}  // namespace
}  // namespace vantrel::testing
