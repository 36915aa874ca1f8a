// How results are printed: reals in the shortest form that reads back to the same
// double, integers in decimal, with --hex also in hexadecimal.
#include <gtest/gtest.h>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

struct OutputCase {
  const char* expression;
  const char* printed;
};

class RealOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(RealOutput, IsTheShortestFormThatReadsBack) {
  const Outcome outcome = RunCalculator({GetParam().expression});
  EXPECT_EQ(outcome.out, std::string(GetParam().printed) + "\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reals, RealOutput,
    ::testing::Values(OutputCase{"0.1", "0.1"}, OutputCase{"2", "2"},
                      OutputCase{"1/3", "0.3333333333333333"},
                      OutputCase{"2^0.5", "1.4142135623730951"},
                      OutputCase{"1e300", "1e+300"}, OutputCase{"1e-7", "1e-07"},
                      OutputCase{"123456789012", "123456789012"},
                      OutputCase{"1.7976931348623157e308", "1.7976931348623157e+308"},
                      OutputCase{"5e-324", "5e-324"}, OutputCase{"-0", "-0"},
                      OutputCase{"1/0", "inf"}, OutputCase{"-1/0", "-inf"},
                      // The sign bit of a NaN carries no meaning: every NaN prints alike.
                      OutputCase{"0/0", "nan"}, OutputCase{"-(0/0)", "nan"}));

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

TEST_P(HexOutput, AddsTheTwosComplementInHexadecimal) {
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
                      // Reals print as without --hex.
                      OutputCase{"2.5", "2.5"}, OutputCase{"16", "16"}));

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
