// Assignment: what assign receives, when, and what the expression yields.
#include <gtest/gtest.h>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

// A decimal literal yields a real and a hexadecimal one an integer, and assign receives each with
// that kind. The right sides are literals, so no lookup may occur at all.
TEST(Assignment, AssignsTheValueWithItsOwnKind) {
  RecordingHost host;
  EXPECT_TRUE(IsReal(host.Eval("x=5"), 5.0));
  EXPECT_TRUE(IsInteger(host.Eval("x=0x10"), 16));
  ASSERT_EQ(host.assignments.size(), 2u);
  EXPECT_EQ(host.assignments[0].name, "x");
  EXPECT_TRUE(IsReal(host.assignments[0].value, 5.0));
  EXPECT_TRUE(IsInteger(host.assignments[1].value, 16));
  EXPECT_TRUE(host.lookups.empty());
}

TEST(Assignment, ResolvesTheRightOperandFirstAndCallsAssignOnce) {
  RecordingHost host;
  // The answer for y is itself a name, so it is looked up in turn until z gives the integer 7.
  // Comparing the whole call list fixes the order and also rules out a second assign.
  host.Set("y", Name("z")).Set("z", Integer(7));
  EXPECT_TRUE(IsInteger(host.Eval("x=y"), 7));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"lookup y", "lookup z", "assign x"}));
}

TEST(Assignment, TheRightOperandIsCompleteBeforeTheCallback) {
  RecordingHost host;
  host.Set("y", Integer(2));
  // The sum is a real although y holds the integer 2, because + reads its operands as doubles.
  EXPECT_TRUE(IsReal(host.Eval("x=y+1"), 3.0));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"lookup y", "assign x"}));
  EXPECT_TRUE(IsReal(host.assignments[0].value, 3.0));
}

TEST(Assignment, TheLeftNameIsNeverLookedUp) {
  RecordingHost host;
  host.Set("x", Real(1.0));
  EXPECT_TRUE(IsReal(host.Eval("x=2"), 2.0));
  EXPECT_TRUE(host.lookups.empty());
  // Names are folded to lower case and cut to six characters, so Counter1 reaches assign as
  // counte.
  EXPECT_TRUE(IsReal(host.Eval("Counter1=1"), 1.0));
  EXPECT_EQ(host.assignments.back().name, "counte");
}

TEST(Assignment, AnyAnswerIsAssignedAndYieldedUnchanged) {
  RecordingHost host;
  value_t odd{};
  // This is the kind of an operator token. The conversions find neither a number nor a name in it
  // and read it as 0, which is why adding 1 to it below gives 1.0.
  odd.kind = 0x28;
  odd.rval = -3.5;
  host.Set("e", Error('%', 9)).Set("o", odd);
  EXPECT_TRUE(IsError(host.Eval("x=e"), '%', 9));
  EXPECT_TRUE(IsError(host.assignments.back().value, '%', 9));
  const value_t result = host.Eval("x=o");
  EXPECT_EQ(result.kind, 0x28);
  // Comparing bit patterns shows that the payload came through untouched, not merely numerically
  // equal.
  EXPECT_EQ(BitsOf(result.rval), BitsOf(-3.5));
  // Such a value pushed back on the stack is an operand, never applied as an operator.
  EXPECT_TRUE(IsReal(host.Eval("(x=o)+1"), 1.0));
}

TEST(Assignment, GroupsFromTheLeftAndHasTheLowestPrecedence) {
  RecordingHost host;
  EXPECT_TRUE(IsReal(host.Eval("x=2+3"), 5.0));
  // The brackets are needed: grouping from the left would otherwise make a=b the left operand of
  // the second '='. The inner assignment runs first, so b is recorded before a.
  EXPECT_TRUE(IsReal(host.Eval("a=(b=1)"), 1.0));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"assign x", "assign b", "assign a"}));
}

// A left operand that is no variable name cannot be assigned to: code B before any
// callback for that '=', with earlier assignments kept.
TEST(Assignment, ALeftOperandThatIsNoNameIsCodeB) {
  for (const char* e : {"2=3", "(1+1)=3", "0x1=y", "(x=1)=2", "sin(1)=y"}) {
    RecordingHost host;
    host.Set("y", Real(4));
    EXPECT_TRUE(IsError(host.Eval(e), 'B', 0)) << e;
    // The call list need not be empty, since (x=1)=2 properly assigns x before it fails; what must
    // not appear is a lookup for the right operand of the failing '='.
    for (const std::string& call : host.calls) EXPECT_NE(call, "lookup y") << e;
  }
  RecordingHost host;
  host.Set("b", Real(4));
  // Read as (a=b)=1: b is looked up and its 4 assigned to a, then the second '=' finds the value 4
  // on its left and fails.
  EXPECT_TRUE(IsError(host.Eval("a=b=1"), 'B', 0));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"lookup b", "assign a"}));
}

TEST(Assignment, NullAssignDiscards) { EXPECT_TRUE(IsReal(Eval("x=5", nullptr, nullptr), 5.0)); }

}  // namespace
}  // namespace vantrel::testing
