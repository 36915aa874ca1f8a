// The command line: arguments as expressions, --help, --version, and usage errors.
#include <gtest/gtest.h>

#include <string>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

TEST(Arguments, AreEvaluatedInOrderOneResultPerLine) {
  const Outcome outcome = RunCalculator({"1+1", "2*3", "10/4"});
  EXPECT_EQ(outcome.out, "2\n6\n2.5\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Arguments, LeaveStandardInputUnread) {
  EXPECT_EQ(RunCalculator({"1"}, "2\n").out, "1\n");
}

TEST(Arguments, StartingWithOneDashAreExpressions) {
  EXPECT_EQ(RunCalculator({"-2+3", "-0x1"}).out, "1\n-1\n");
}

TEST(Arguments, OptionsHoldWhereverTheyStand) {
  EXPECT_EQ(RunCalculator({"0x10", "--hex"}).out, "16 (0x10)\n");
}

TEST(Arguments, DoubleDashEndsTheOptions) {
  const Outcome outcome = RunCalculator({"--", "--help"});
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "--help\nerror: too few operands\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

TEST(Help, DescribesUsageAndEveryOption) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome outcome = RunCalculator({option, "1+1"});
    EXPECT_EQ(outcome.out.rfind("Usage: vantrel", 0), 0u) << option;
    for (const char* named : {"--deg", "--hex", "--set NAME=VALUE", "--version", ":deg"}) {
      EXPECT_NE(outcome.out.find(named), std::string::npos) << named;
    }
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exit_status, 0);
  }
}

TEST(Version, PrintsNameVersionAndLineEditing) {
  const Outcome outcome = RunCalculator({"--version"});
  const char* editing = VANTREL_LINE_EDITING ? "libedit" : "none (built without libedit)";
  EXPECT_EQ(outcome.out, std::string("vantrel " VANTREL_VERSION "\nline editing: ") + editing + "\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

struct UsageCase {
  std::vector<std::string> arguments;
  std::string complaint;  // part of the message
};

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, ExitsWithTwoBeforeEvaluatingAnything) {
  std::vector<std::string> arguments = {"x=1"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const Outcome outcome = RunCalculator(arguments);
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("vantrel: ", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find(GetParam().complaint), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Options, UsageError,
    ::testing::Values(UsageCase{{"--bogus"}, "unknown option '--bogus'"},
                      UsageCase{{"1", "--bogus"}, "unknown option '--bogus'"},
                      UsageCase{{"--set"}, "--set needs NAME=VALUE"},
                      UsageCase{{"--set", "x"}, "--set needs NAME=VALUE"},
                      UsageCase{{"--set", "1x=2"}, "not '1x=2'"},
                      UsageCase{{"--set=a-b=2"}, "not 'a-b=2'"},
                      // The value must evaluate; its error is shown as usual.
                      UsageCase{{"--set", "x=(1"},
                                "--set x: the value does not evaluate\n(1\n  ^\nerror: bracket"}));

TEST(UsageError, PointsToHelp) {
  EXPECT_NE(RunCalculator({"--bogus"}).err.find("Try 'vantrel --help'"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::testing
