// The calculator as host: variables shared between expressions, unknown names, presets
// with --set, and degree mode from --deg and the :deg command.
#include <gtest/gtest.h>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

constexpr const char* kWarningForY = "vantrel: warning: unknown variable 'y' taken as 0\n";

TEST(Variables, AssignmentsCarryOverToLaterArguments) {
  const Outcome outcome = RunCalculator({"x=2", "x*3", "x=x+1", "x"});
  EXPECT_EQ(outcome.out, "2\n6\n3\n3\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(Variables, KeepTheirKind) {
  EXPECT_EQ(RunCalculator({"--hex", "n=0x10", "n\\3", "r=n/4"}).out, "16 (0x10)\n5 (0x5)\n4\n");
}

TEST(Variables, NamesCountByTheirFirstSixCharactersInAnyCase) {
  EXPECT_EQ(RunCalculator({"Radius=2", "RADIUSX*radius"}).out, "2\n4\n");
}

TEST(UnknownVariable, CountsAsIntegerZeroWithAWarningNamingIt) {
  const Outcome outcome = RunCalculator({"--hex", "y"});
  EXPECT_EQ(outcome.out, "0 (0x0)\n");
  EXPECT_EQ(outcome.err, kWarningForY);
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(UnknownVariable, IsWarnedAboutOncePerExpression) {
  const Outcome outcome = RunCalculator({"y*y+y", "y"});
  EXPECT_EQ(outcome.out, "0\n0\n");
  EXPECT_EQ(outcome.err, std::string(kWarningForY) + kWarningForY);
}

TEST(UnknownVariable, IsNamedAsTheExpressionCountsIt) {
  EXPECT_EQ(RunCalculator({"Velocity"}).err,
            "vantrel: warning: unknown variable 'veloci' taken as 0\n");
}

TEST(UnknownVariable, StopsBeingUnknownOnceAssigned) {
  const Outcome outcome = RunCalculator({"y=y+1", "y"});
  EXPECT_EQ(outcome.out, "1\n1\n");
  EXPECT_EQ(outcome.err, kWarningForY);
}

TEST(Preset, SetsAVariableBeforeTheExpressions) {
  EXPECT_EQ(RunCalculator({"--set", "r=2", "r*r"}).out, "4\n");
  EXPECT_EQ(RunCalculator({"--hex", "--set=k=0x10", "k"}).out, "16 (0x10)\n");
}

TEST(Preset, ValueIsAnExpressionThatSeesEarlierPresets) {
  EXPECT_EQ(RunCalculator({"--set", "a=2", "--set", "b=a*3+0.5", "b"}).out, "6.5\n");
}

TEST(Preset, NameIsCountedAsInExpressions) {
  EXPECT_EQ(RunCalculator({"--set", "Veloc_ity=3", "veloc_"}).out, "3\n");
}

TEST(DegreeMode, OptionSwitchesTheTrigonometricFunctions) {
  EXPECT_EQ(RunCalculator({"--deg", "sin(90)", "asin(1)", "cos 0"}).out, "1\n90\n1\n");
  EXPECT_EQ(RunCalculator({"asin(1)"}).out, "1.5707963267948966\n");
}

TEST(DegreeMode, HoldsForPresets) {
  EXPECT_EQ(RunCalculator({"--deg", "--set", "a=asin(1)", "a"}).out, "90\n");
}

TEST(DegreeMode, CommandsSwitchItBetweenLines) {
  const Outcome outcome = RunCalculator({}, "asin(1)\n:deg\nasin(1)\n:rad\nasin(1)\n");
  EXPECT_EQ(outcome.out, "1.5707963267948966\n90\n1.5707963267948966\n");
  EXPECT_EQ(outcome.err, "");  // "$deg" is the switch, never an unknown variable
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(VariablesCommand, ListsTheVariablesByName) {
  const Outcome outcome = RunCalculator({"--hex"}, "b=2.5\na=0x1\n:vars\n");
  EXPECT_EQ(outcome.out, "2.5\n1 (0x1)\na = 1 (0x1)\nb = 2.5\n");
}

}  // namespace
}  // namespace vantrel::testing
