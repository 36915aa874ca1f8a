// How results are printed: reals rounded to 15 significant digits for people, in plain
// notation where every digit shown is true and in scientific notation elsewhere; with
// --digits N to N digits, with --digits full in the shortest form that reads back to the
// same double; integers in decimal; with --hex whole numbers also in hexadecimal.
#include <gtest/gtest.h>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

struct OutputCase {
  const char* expression;
  const char* printed;
};

class RealOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(RealOutput, IsRoundedToFifteenSignificantDigitsWithoutTrailingZeros) {
  const Outcome outcome = RunCalculator({GetParam().expression});
  EXPECT_EQ(outcome.out, std::string(GetParam().printed) + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reals, RealOutput,
    ::testing::Values(OutputCase{"0.1", "0.1"}, OutputCase{"2", "2"}, OutputCase{"0.1*3", "0.3"},
                      OutputCase{"0.1+0.2", "0.3"}, OutputCase{"1/3", "0.333333333333333"},
                      OutputCase{"2/3", "0.666666666666667"},
                      OutputCase{"-2/3", "-0.666666666666667"},
                      OutputCase{"2^0.5", "1.4142135623731"},  // 1.41421356237310, the 0 dropped
                      OutputCase{"-2.5", "-2.5"}, OutputCase{"1e300", "1e+300"},
                      OutputCase{"123456789012", "123456789012"},
                      OutputCase{"1.7976931348623157e308", "1.79769313486232e+308"},
                      // A value is never shown with more digits than its shortest form.
                      OutputCase{"5e-324", "5e-324"},
                      OutputCase{"-2.2250738585072014e-308", "-2.2250738585072e-308"},
                      OutputCase{"-0", "-0"}, OutputCase{"0", "0"}, OutputCase{"1/0", "inf"},
                      OutputCase{"-1/0", "-inf"},
                      // The sign bit of a NaN carries no meaning: every NaN prints alike.
                      OutputCase{"0/0", "nan"}, OutputCase{"-(0/0)", "nan"}));

// Plain notation from 0.000001 up to 15 digits before the point, and for a whole number
// below 1e21 shown exactly; scientific notation elsewhere, so that no zero stands for a
// digit that was rounded away.
INSTANTIATE_TEST_SUITE_P(
    PlainOrScientific, RealOutput,
    ::testing::Values(
        OutputCase{"1e-6", "0.000001"}, OutputCase{"1.25e-6", "0.00000125"},
        OutputCase{"-0.0001", "-0.0001"}, OutputCase{"9.5e-7", "9.5e-07"},
        OutputCase{"1e-7", "1e-07"}, OutputCase{"-1e-7", "-1e-07"},
        OutputCase{"12345.678", "12345.678"}, OutputCase{"1200000", "1200000"},
        OutputCase{"999999999999999", "999999999999999"},
        OutputCase{"999999999999999.4", "999999999999999"},
        OutputCase{"123456789012345.6", "123456789012346"},
        // Rounding carries into a sixteenth place: no longer plain.
        OutputCase{"999999999999999.6", "1e+15"}, OutputCase{"1e15", "1000000000000000"},
        OutputCase{"2^53", "9.00719925474099e+15"}, OutputCase{"2^64", "1.84467440737096e+19"},
        OutputCase{"1e20", "100000000000000000000"}, OutputCase{"-1e20", "-100000000000000000000"},
        OutputCase{"1e21", "1e+21"}, OutputCase{"6.02214076e23", "6.02214076e+23"}));

class FullRealOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(FullRealOutput, IsTheShortestFormThatReadsBack) {
  const Outcome outcome = RunCalculator({"--digits", "full", GetParam().expression});
  EXPECT_EQ(outcome.out, std::string(GetParam().printed) + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reals, FullRealOutput,
    ::testing::Values(OutputCase{"0.1", "0.1"}, OutputCase{"2", "2"},
                      OutputCase{"1/3", "0.3333333333333333"},
                      OutputCase{"2^0.5", "1.4142135623730951"},
                      OutputCase{"0.1+0.2", "0.30000000000000004"}, OutputCase{"-2.5", "-2.5"},
                      OutputCase{"1e300", "1e+300"}, OutputCase{"123456789012", "123456789012"},
                      OutputCase{"1.7976931348623157e308", "1.7976931348623157e+308"},
                      OutputCase{"5e-324", "5e-324"},
                      OutputCase{"-2.2250738585072014e-308", "-2.2250738585072014e-308"},
                      OutputCase{"-0", "-0"}, OutputCase{"0", "0"}, OutputCase{"1/0", "inf"},
                      OutputCase{"-1/0", "-inf"},
                      // The sign bit of a NaN carries no meaning: every NaN prints alike.
                      OutputCase{"0/0", "nan"}, OutputCase{"-(0/0)", "nan"}));

// Plain notation from 0.000001 to 21 digits before the point, scientific outside; whole
// numbers in plain notation have no point.
INSTANTIATE_TEST_SUITE_P(
    ExponentWindow, FullRealOutput,
    ::testing::Values(
        OutputCase{"100000", "100000"}, OutputCase{"1200000", "1200000"},
        OutputCase{"0.0001", "0.0001"}, OutputCase{"-0.0001", "-0.0001"},
        OutputCase{"1e-6", "0.000001"}, OutputCase{"1.25e-6", "0.00000125"},
        OutputCase{"9.5e-7", "9.5e-07"}, OutputCase{"1e-7", "1e-07"}, OutputCase{"-1e-7", "-1e-07"},
        OutputCase{"1.5e-10", "1.5e-10"}, OutputCase{"2^53", "9007199254740992"},
        OutputCase{"1e20", "100000000000000000000"}, OutputCase{"-1e20", "-100000000000000000000"},
        OutputCase{"1.2345678901234567e20", "123456789012345670000"},
        OutputCase{"9.999999999999999e20", "999999999999999900000"}, OutputCase{"1e21", "1e+21"},
        OutputCase{"-1e21", "-1e+21"}, OutputCase{"2^70", "1.1805916207174113e+21"},
        OutputCase{"12345.678", "12345.678"}));

class IntegerOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(IntegerOutput, IsDecimal) {
  EXPECT_EQ(RunCalculator({GetParam().expression}).out, std::string(GetParam().printed) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Integers, IntegerOutput,
                         ::testing::Values(OutputCase{"0x10", "16"}, OutputCase{"0x0", "0"},
                                           OutputCase{"0xffffffff", "-1"},
                                           OutputCase{"0x80000000", "-2147483648"},
                                           OutputCase{"7\\2", "3"}, OutputCase{"fix(2.9)", "2"}));

class HexOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(HexOutput, AddsTheTwosComplementOfIntegersAndTheValueOfWholeReals) {
  EXPECT_EQ(RunCalculator({"--hex", GetParam().expression}).out,
            std::string(GetParam().printed) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Hex, HexOutput,
    ::testing::Values(OutputCase{"0x10", "16 (0x10)"}, OutputCase{"0x0", "0 (0x0)"},
                      OutputCase{"0xffffffff", "-1 (0xffffffff)"},
                      OutputCase{"0x7fffffff", "2147483647 (0x7fffffff)"},
                      OutputCase{"0x80000000", "-2147483648 (0x80000000)"},
                      OutputCase{"0xff\\4", "63 (0x3f)"},
                      // A whole real shows its value, with a sign; other reals no hex.
                      OutputCase{"16", "16 (0x10)"}, OutputCase{"-16", "-16 (-0x10)"},
                      OutputCase{"0.5*2", "1 (0x1)"}, OutputCase{"-0", "-0 (0x0)"},
                      OutputCase{"2^32", "4294967296 (0x100000000)"},
                      OutputCase{"-2^63", "-9.22337203685478e+18 (-0x8000000000000000)"},
                      // The largest double below 2^64, and 2^64, beyond the range.
                      OutputCase{"2^64-2048", "1.84467440737095e+19 (0xfffffffffffff800)"},
                      OutputCase{"2^64", "1.84467440737096e+19"}, OutputCase{"2.5", "2.5"},
                      OutputCase{"1e300", "1e+300"}, OutputCase{"1/0", "inf"},
                      OutputCase{"0/0", "nan"}));

TEST(HexCommands, SwitchHexadecimalOnAndOffBetweenLines) {
  const Outcome outcome = RunCalculator({}, "255\n:hex\n255\n0xff\n:dec\n255\n0xff\n");
  EXPECT_EQ(outcome.out, "255\n255 (0xff)\n255 (0xff)\n255\n255\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(RunCalculator({"--hex", ":dec", "16", ":hex", "16"}).out, "16\n16 (0x10)\n");
}

struct DigitsCase {
  const char* digits;
  const char* expression;
  const char* printed;
};

class DigitsOutput : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DigitsOutput, RoundsRealsToAtMostThatManySignificantDigits) {
  const Outcome outcome = RunCalculator({"--digits", GetParam().digits, GetParam().expression});
  EXPECT_EQ(outcome.out, std::string(GetParam().printed) + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Digits, DigitsOutput,
    ::testing::Values(DigitsCase{"1", "0.1+0.2", "0.3"}, DigitsCase{"16", "0.1+0.2", "0.3"},
                      DigitsCase{"17", "0.1+0.2", "0.30000000000000004"},
                      DigitsCase{"full", "0.1+0.2", "0.30000000000000004"},
                      DigitsCase{"3", "2^0.5", "1.41"}, DigitsCase{"5", "2/3", "0.66667"},
                      DigitsCase{"3", "-2/3", "-0.667"}, DigitsCase{"2", "2.5", "2.5"},
                      // A value is never shown with more digits than it needs.
                      DigitsCase{"17", "0.1", "0.1"},
                      // Plain up to N digits before the point, or a whole number shown
                      // exactly; rounding may carry into a new place, and the rule follows.
                      DigitsCase{"4", "1234.56", "1235"}, DigitsCase{"3", "1234.56", "1.23e+03"},
                      DigitsCase{"3", "1200000", "1200000"}, DigitsCase{"2", "999999", "1e+06"},
                      DigitsCase{"2", "99.9", "1e+02"}, DigitsCase{"2", "9.96e-7", "0.000001"},
                      DigitsCase{"2", "9.96e20", "1e+21"}, DigitsCase{"3", "12345678", "1.23e+07"},
                      DigitsCase{"17", "2^64", "1.8446744073709552e+19"},
                      DigitsCase{"full", "2^64", "18446744073709552000"},
                      DigitsCase{"3", "1.23456e25", "1.23e+25"},
                      DigitsCase{"3", "-1.23456e-25", "-1.23e-25"}, DigitsCase{"1", "1/0", "inf"},
                      DigitsCase{"1", "0/0", "nan"}, DigitsCase{"1", "-0", "-0"},
                      // Integers are exact and print in full.
                      DigitsCase{"1", "0x7fffffff", "2147483647"},
                      DigitsCase{"2", "fix(12345.6)", "12345"}));

TEST(Digits, ShowDegreeModeResultsAsAPersonExpects) {
  EXPECT_EQ(RunCalculator({"--deg", "sin 30", "tan 45", "cos 60"}).out, "0.5\n1\n0.5\n");
  EXPECT_EQ(RunCalculator({"--deg", "--digits", "full", "sin 30", "tan 45", "cos 60"}).out,
            "0.49999999999999994\n0.9999999999999999\n0.5000000000000001\n");
  EXPECT_EQ(RunCalculator({"--deg", "--digits=full", "sin 30"}).out, "0.49999999999999994\n");
}

TEST(Digits, RoundOnlyWhatIsShownNotWhatIsStored) {
  // (0.1+0.2)-0.3 is 5.55e-17 in doubles; a stored 0.3 would give 0.
  EXPECT_EQ(RunCalculator({"--digits", "2", "x=0.1+0.2", "(x-0.3)*1e16"}).out, "0.3\n0.56\n");
  EXPECT_EQ(RunCalculator({"--digits", "2", "0.1+0.2", "(ans-0.3)*1e16"}).out, "0.3\n0.56\n");
  EXPECT_EQ(RunCalculator({"0.1+0.2", "ans-0.3"}).out, "0.3\n5.55111512312578e-17\n");
}

TEST(Digits, CommandSetsAndClearsThemBetweenLines) {
  const Outcome outcome =
      RunCalculator({}, "pi\n:digits 3\npi\n:digits  12 \npi\n:digits full\npi\n:digits\npi\n");
  EXPECT_EQ(outcome.out,
            "3.14159265358979\n3.14\n3.14159265359\n3.141592653589793\n3.14159265358979\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Digits, CommandOverridesTheOption) {
  EXPECT_EQ(RunCalculator({"--digits", "3", "pi", ":digits 5", "pi", ":digits", "pi"}).out,
            "3.14\n3.1416\n3.14159265358979\n");
  EXPECT_EQ(RunCalculator({"--digits", "full", "pi", ":digits 3", "pi"}).out,
            "3.141592653589793\n3.14\n");
}

TEST(Digits, CommandWithABadCountIsAnErrorAndChangesNothing) {
  for (const char* count : {"0", "18", "x", "3.5", "-3", "+3", "Full", "fully"}) {
    const Outcome outcome =
        RunCalculator({"--digits", "3"}, std::string(":digits ") + count + "\npi\n");
    EXPECT_EQ(outcome.out, "3.14\n") << count;
    EXPECT_EQ(
        outcome.err,
        std::string("vantrel: line 1: :digits needs full or a whole number from 1 to 17, not '") +
            count + "'\n");
    EXPECT_EQ(outcome.exit_status, 1) << count;
  }
}

TEST(MathErrorOutput, MessageComesFromTheLibraryAndTheResultStillPrints) {
  const Outcome outcome = RunCalculator({"sqrt(-1)", "ln(0)"});
  EXPECT_EQ(outcome.out, "nan\n-inf\n");
  EXPECT_EQ(outcome.err, "sqrt: DOMAIN error\nlog: SING error\n");
  EXPECT_EQ(outcome.exit_status, 0);  // a math error is no error result
}

TEST(MathErrorOutput, MessageFollowsTheResultsBeforeIt) {
  EXPECT_EQ(RunCalculatorMerged({"1", "sqrt(-1)", "2"}).out, "1\nsqrt: DOMAIN error\nnan\n2\n");
}

}  // namespace
}  // namespace vantrel::testing
