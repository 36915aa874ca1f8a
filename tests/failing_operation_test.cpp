// Where Eval's evaluator stops with too few operands (A) or cannot apply operation (B),
// which it reports at position 0: the operation at fault, found by the library's own
// converter, for every operator and function of its tables. Each case is run through Eval
// too, which must give the same code.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "api/failing_operation.h"
#include "support/recording_host.h"
#include "value/operation.h"

namespace vantrel::testing {
namespace {

// Fails unless Eval gives code on text and the failing operation is token at position.
::testing::AssertionResult FailsAt(const std::string& text, char code, size_t position,
                                   std::string_view token, bool unary) {
  RecordingHost host;
  const value_t result = host.Eval(text.c_str());
  if (result.kind != VT_KIND_ERROR || result.code != code) {
    return ::testing::AssertionFailure() << "Eval does not fail with " << code << " on " << text;
  }
  const std::optional<FailingOperation> found = FindFailingOperation(text.c_str());
  if (!found) return ::testing::AssertionFailure() << "nothing found in " << text;
  if (found->code != code || found->position != position || found->token != token ||
      found->unary != unary) {
    return ::testing::AssertionFailure()
           << text << ": found " << found->code << " at " << found->position << " \""
           << found->token << "\"" << (found->unary ? " (unary)" : "");
  }
  return ::testing::AssertionSuccess();
}

// Fails unless Eval gives no A or B on text and nothing is found there.
::testing::AssertionResult FindsNothing(const std::string& text) {
  RecordingHost host;
  const value_t result = host.Eval(text.c_str());
  if (result.kind == VT_KIND_ERROR && (result.code == 'A' || result.code == 'B')) {
    return ::testing::AssertionFailure() << "Eval fails with " << result.code << " on " << text;
  }
  if (const std::optional<FailingOperation> found = FindFailingOperation(text.c_str())) {
    return ::testing::AssertionFailure()
           << text << ": found " << found->code << " at " << found->position;
  }
  return ::testing::AssertionSuccess();
}

// A prefix on a prefix that binds at least as tightly sends that one to the output ahead
// of its operand: every function, stacked on itself, on the minus, and after a bracket.
TEST(FailingOperation, EveryFunctionLeftWithoutItsOperand) {
  for (const FunctionInfo& function : kFunctions) {
    const std::string name(function.name);
    EXPECT_TRUE(FailsAt(name + " " + name + " x", 'A', 0, name, true));
    EXPECT_TRUE(FailsAt("  " + name + " -x", 'A', 2, name, true));
    EXPECT_TRUE(FailsAt("{" + name + " -(1)}*2", 'A', 1, name, true));
    EXPECT_TRUE(FindsNothing(name + "(0.5)+" + name + " 0.5"));
  }
  EXPECT_TRUE(FailsAt("- -x", 'A', 0, "-", true));
  EXPECT_TRUE(FailsAt("-sqrt -(4)", 'A', 1, "sqrt", true));
  EXPECT_TRUE(FindsNothing("-(-x)+--5"));
}

// Every binary operator binds at least as tightly as '=', and all group from the left: its
// result on the left of '=' cannot be assigned to; on the right of '=' it is assigned,
// unless it is '=' itself.
TEST(FailingOperation, EveryBinaryOperatorBeforeAndAfterAnAssignment) {
  const BinaryInfo* assign = nullptr;
  for (const BinaryInfo& info : kBinaryOperators) {
    if (info.op == Op::kAssign) assign = &info;
  }
  ASSERT_NE(assign, nullptr);
  for (const BinaryInfo& info : kBinaryOperators) {
    const std::string symbol(1, info.symbol);
    EXPECT_TRUE(FailsAt("x " + symbol + " y = 1", 'B', 6, "=", false)) << symbol;
    const std::string after = "x = y " + symbol + " 2";
    if (info.precedence > assign->precedence) {
      EXPECT_TRUE(FindsNothing(after)) << symbol;
    } else {
      EXPECT_TRUE(FailsAt(after, 'B', 6, symbol, false));
    }
  }
  EXPECT_TRUE(FailsAt("x=(2=3)", 'B', 4, "=", false));
  EXPECT_TRUE(FindsNothing("(a)=3"));
}

TEST(FailingOperation, UnknownFunctionByItsWholeName) {
  EXPECT_TRUE(FailsAt("sqrt(4) + foo(2)", 'B', 10, "foo", true));
  EXPECT_TRUE(FailsAt("2*(1+Sinus (3))", 'B', 5, "Sinus", true));
  EXPECT_TRUE(FailsAt("1+unknownfunction(1)", 'B', 2, "unknownfunction", true));
  EXPECT_TRUE(FailsAt("2(f(1))", 'B', 2, "f", true));
  EXPECT_TRUE(FindsNothing("SIN(1)+Sqrt 4"));  // names are read without their case
}

// A position past 255 stays whole, also under brackets nested far deeper than a machine
// stack would go.
TEST(FailingOperation, PositionsAreNotReducedModulo256) {
  const std::string sum = "1" + std::string(150, ' ') + "+" + std::string(150, ' ') + "1";
  EXPECT_TRUE(FailsAt(sum + "+foo(1)", 'B', 304, "foo", true));
  const size_t depth = 200000;
  const std::string nested = std::string(depth, '(') + "- -x" + std::string(depth, ')');
  EXPECT_TRUE(FailsAt(nested, 'A', depth, "-", true));
}

// Another error of the text comes first, and then nothing is found.
TEST(FailingOperation, NothingForTheErrorsOfTheText) {
  for (const char* text : {"", "1+", "(2", "a$b", "2 3", "0xg", "- -x)", "foo(1"}) {
    EXPECT_FALSE(FindFailingOperation(text)) << text;
  }
}

}  // namespace
}  // namespace vantrel::testing
