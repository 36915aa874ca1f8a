// The calculator as host: variables shared between expressions, unknown names, presets
// with --set, the preset variables pi, e and ans, and degree mode from --deg and the
// :deg command.
#include <gtest/gtest.h>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

// Each test starts the calculator as a new process through RunCalculator, so no variable outlives
// a single run and the tests can go in any order. Within one run the order matters: expressions,
// given as arguments or as lines of input, are evaluated in turn and see what the earlier ones
// left behind. The checks compare whole output streams, which is why the expected texts keep their
// newlines and an empty standard error proves that nothing was warned about.
constexpr const char* kWarningForY = "vantrel: warning: unknown variable 'y' taken as 0\n";

TEST(Variables, AssignmentsCarryOverToLaterArguments) {
  const Outcome outcome = RunCalculator({"x=2", "x*3", "x=x+1", "x"});
  EXPECT_EQ(outcome.out, "2\n6\n3\n3\n");
  EXPECT_EQ(outcome.err, "");
}

// -16\3 truncates toward zero to the integer -5, while n/4 gives a real even though -4 is whole,
// hence -0x4 and not 0xfffffffc.
TEST(Variables, KeepTheirKind) {
  // An integer shows its two's complement, a real its value with a sign.
  EXPECT_EQ(RunCalculator({"--hex", "n=-0x10", "n\\3", "r=n/4"}).out,
            "-16 (0xfffffff0)\n-5 (0xfffffffb)\n-4 (-0x4)\n");
}

// Both spellings shorten to "radius", so the product is 2*2.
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
  // Three reads of y in the first expression give one warning; the second expression warns again.
  const Outcome outcome = RunCalculator({"y*y+y", "y"});
  EXPECT_EQ(outcome.out, "0\n0\n");
  EXPECT_EQ(outcome.err, std::string(kWarningForY) + kWarningForY);
}

TEST(UnknownVariable, IsNamedAsTheExpressionCountsIt) {
  EXPECT_EQ(RunCalculator({"Velocity"}).err,
            "vantrel: warning: unknown variable 'veloci' taken as 0\n");
}

TEST(UnknownVariable, StopsBeingUnknownOnceAssigned) {
  // The right side is evaluated before y exists, so it warns and gives 0+1; the second expression
  // then finds y.
  const Outcome outcome = RunCalculator({"y=y+1", "y"});
  EXPECT_EQ(outcome.out, "1\n1\n");
  EXPECT_EQ(outcome.err, kWarningForY);
}

TEST(Preset, SetsAVariableBeforeTheExpressions) {
  EXPECT_EQ(RunCalculator({"--set", "r=2", "r*r"}).out, "4\n");
  // In the joined form the first = ends the option name and the second belongs to the assignment.
  EXPECT_EQ(RunCalculator({"--hex", "--set=k=0x10", "k"}).out, "16 (0x10)\n");
}

TEST(Preset, ValueIsAnExpressionThatSeesEarlierPresets) {
  // b is 2*3+0.5. The presets print no result lines of their own.
  EXPECT_EQ(RunCalculator({"--set", "a=2", "--set", "b=a*3+0.5", "b"}).out, "6.5\n");
}

TEST(Preset, NameIsCountedAsInExpressions) {
  // The underscore takes up one of the six characters, so both names become "veloc_".
  EXPECT_EQ(RunCalculator({"--set", "Veloc_ity=3", "veloc_"}).out, "3\n");
}

TEST(DegreeMode, OptionSwitchesTheTrigonometricFunctions) {
  EXPECT_EQ(RunCalculator({"--deg", "sin(90)", "asin(1)", "cos 0"}).out, "1\n90\n1\n");
  EXPECT_EQ(RunCalculator({"asin(1)"}).out, "1.5707963267949\n");
}

TEST(DegreeMode, HoldsForPresets) {
  EXPECT_EQ(RunCalculator({"--deg", "--set", "a=asin(1)", "a"}).out, "90\n");
}

TEST(DegreeMode, CommandsSwitchItBetweenLines) {
  const Outcome outcome = RunCalculator({}, "asin(1)\n:deg\nasin(1)\n:rad\nasin(1)\n");
  EXPECT_EQ(outcome.out, "1.5707963267949\n90\n1.5707963267949\n");
  EXPECT_EQ(outcome.err, "");  // "$deg" is the switch, never an unknown variable
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(VariablesCommand, ListsTheVariablesByName) {
  // b is assigned first, so the listing shows sorting by name and not order of assignment.
  const Outcome outcome = RunCalculator({"--hex", "--no-presets"}, "b=2.5\na=0x1\n:vars\n");
  EXPECT_EQ(outcome.out, "2.5\n1 (0x1)\na = 1 (0x1)\nb = 2.5\n");
}

TEST(VariablesCommand, ListsThePresetVariablesToo) {
  // The first listing has no ans because nothing has been evaluated yet; the result 2 creates it.
  EXPECT_EQ(RunCalculator({}, ":vars\n2\n:vars\n").out,
            "e = 2.71828182845905\npi = 3.14159265358979\n2\n"
            "ans = 2\ne = 2.71828182845905\npi = 3.14159265358979\n");
}

TEST(VariablesCommand, SaysSoWhenThereAreNone) {
  const Outcome outcome = RunCalculator({"--no-presets"}, ":vars\n");
  EXPECT_EQ(outcome.out, "no variables\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(VariablesCommand, ShowsTheValuesWithTheDigitsAskedFor) {
  EXPECT_EQ(RunCalculator({"--digits", "3", "--no-presets", "x=2/3", ":vars"}).out,
            "0.667\nx = 0.667\n");
}

TEST(PresetVariables, PiAndEAreTheNearestDoubles) {
  const Outcome outcome = RunCalculator({"--digits", "full", "pi", "e", "ln(e)", "cos(pi)", "PI"});
  EXPECT_EQ(outcome.out, "3.141592653589793\n2.718281828459045\n1\n-1\n3.141592653589793\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(PresetVariables, MayBeAssignedLikeAnyOther) {
  EXPECT_EQ(RunCalculator({"pi=3", "2*pi", "e=e+1", "e"}).out,
            "3\n6\n3.71828182845905\n3.71828182845905\n");
}

TEST(PresetVariables, AreSeenByPresets) {
  // This works only if pi is set before the --set options are evaluated.
  EXPECT_EQ(RunCalculator({"--digits", "full", "--set", "tau=2*pi", "tau"}).out,
            "6.283185307179586\n");
}

TEST(PresetVariables, AreGoneWithNoPresets) {
  const Outcome outcome = RunCalculator({"--no-presets", "pi", "e"});
  EXPECT_EQ(outcome.out, "0\n0\n");
  EXPECT_EQ(outcome.err,
            "vantrel: warning: unknown variable 'pi' taken as 0\n"
            "vantrel: warning: unknown variable 'e' taken as 0\n");
}

TEST(LastResult, AnsHoldsTheResultBefore) {
  // Each line feeds the next: 6+1=7, 7*7=49, 49/7=7. The assignment to x counts as a result too.
  const Outcome outcome = RunCalculator({}, "2*3\nans+1\nans*ans\nx=ans/7\nans\n");
  EXPECT_EQ(outcome.out, "6\n7\n49\n7\n7\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(LastResult, KeepsItsKindAndEveryBit) {
  // The integer division 16\3 leaves an integer 5 in ans, so it still prints in hexadecimal.
  EXPECT_EQ(RunCalculator({"--hex", "0x10", "ans\\3", "ans"}).out, "16 (0x10)\n5 (0x5)\n5 (0x5)\n");
  // Rounded for display only: ans keeps what 0.1+0.2 gave.
  EXPECT_EQ(RunCalculator({"1/3", "ans*3-1", "0.1+0.2", "ans-0.3"}).out,
            "0.333333333333333\n0\n0.3\n5.55111512312578e-17\n");
}

TEST(LastResult, StaysWhenAnExpressionFailsOrACommandRuns) {
  // The failed "(" prints nothing to standard output and does not stop the run, but it makes the
  // final exit status 1.
  const Outcome outcome = RunCalculator({"5", "(", ":deg", "ans"});
  EXPECT_EQ(outcome.out, "5\n5\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

TEST(LastResult, IsUnknownBeforeTheFirstResult) {
  const Outcome outcome = RunCalculator({"ans"});
  EXPECT_EQ(outcome.out, "0\n");
  EXPECT_EQ(outcome.err, "vantrel: warning: unknown variable 'ans' taken as 0\n");
}

TEST(LastResult, MayBeAssignedAndIsThenReplacedByTheResult) {
  // The preset is read first, 10+1=11, and that result replaces it; the assigned 2 then gives
  // 2*5=10.
  EXPECT_EQ(RunCalculator({"--set", "ans=10", "ans+1", "ans=2", "ans*5"}).out, "11\n2\n10\n");
}

TEST(LastResult, IsNotKeptWithNoPresets) {
  const Outcome outcome = RunCalculator({"--no-presets", "2", "ans"});
  EXPECT_EQ(outcome.out, "2\n0\n");
  EXPECT_EQ(outcome.err, "vantrel: warning: unknown variable 'ans' taken as 0\n");
}

}  // namespace
}  // namespace vantrel::testing
