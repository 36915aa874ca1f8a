// The postfix evaluator and the frame of every operation: arity, operand counts, and
// which tokens cannot be applied.
#include <gtest/gtest.h>

#include <cstring>

#include "api/callback_defaults.h"
#include "eval/evaluator.h"
#include "value/context.h"
#include "value/record.h"
#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

value_t OpToken(const char* text, ::vantrel::Op op, int8_t arity) {
  char name[8] = {};
  std::strncpy(name, text, 7);
  return MakeValue(OperatorToken(PackName(name), op, arity, 0));
}

// Runs a hand-made postfix list, written to the output as the converter writes it (the
// lists here are far shorter than the inline storage).
value_t RunPostfix(std::initializer_list<value_t> list) {
  TokenBuffer buffer;
  TokenBuffer::Cursor cursor = buffer.Begin();
  for (const value_t& v : list) *cursor.out++ = v;
  buffer.End(cursor);
  const EvalContext context{DefaultLookup, DefaultAssign};
  value_t result{};
  CompileException error{};
  if (!EvaluatePostfix(context, buffer, result, error))
    return Error(char(error.code), error.position);
  return result;
}

TEST(Evaluator, ASingleOperandComesBackUnchanged) {
  EXPECT_TRUE(IsReal(RunPostfix({Real(2.5)}), 2.5));
  const value_t name = RunPostfix({Name("x")});
  EXPECT_EQ(name.kind, VT_KIND_NAME);
  EXPECT_STREQ(name.text, "x");
}

TEST(Evaluator, AnEmptyListIsTheIntegerZero) { EXPECT_TRUE(IsInteger(RunPostfix({}), 0)); }

TEST(Evaluator, TheValuePushedLastIsTheResult) {
  EXPECT_TRUE(IsReal(RunPostfix({Real(3), Real(2)}), 2.0));
  EXPECT_TRUE(IsReal(RunPostfix({Real(2), Real(3)}), 3.0));
}

TEST(Evaluator, MinusIsNegationWithOneOperandAndSubtractionWithTwo) {
  EXPECT_TRUE(IsReal(RunPostfix({Integer(16), OpToken("-", ::vantrel::Op::kNegate, 1)}), -16.0));
  EXPECT_TRUE(
      IsReal(RunPostfix({Real(5), Real(3), OpToken("-", ::vantrel::Op::kSubtract, 2)}), 2.0));
}

TEST(Evaluator, TooFewOperandsIsCodeA) {
  EXPECT_TRUE(IsError(RunPostfix({OpToken("+", ::vantrel::Op::kAdd, 2)}), 'A', 0));
  EXPECT_TRUE(IsError(RunPostfix({Real(1), OpToken("+", ::vantrel::Op::kAdd, 2)}), 'A', 0));
  EXPECT_TRUE(IsError(RunPostfix({OpToken("sin", ::vantrel::Op::kSin, 1)}), 'A', 0));
}

TEST(Evaluator, ArityZeroPassesTheCountAndCannotBeApplied) {
  EXPECT_TRUE(IsError(RunPostfix({OpToken("+", ::vantrel::Op::kAdd, 0)}), 'B', 0));
  EXPECT_TRUE(IsError(RunPostfix({OpToken("+", ::vantrel::Op::kAdd, -1)}), 'B', 0));
}

TEST(Evaluator, UnknownFunctionsFailWhenApplied) {
  EXPECT_TRUE(
      IsError(RunPostfix({Real(1), OpToken("foo", ::vantrel::Op::kUnknownFunction, 1)}), 'B', 0));
  EXPECT_TRUE(IsError(Eval("foo(2)", nullptr, nullptr), 'B', 0));
  EXPECT_TRUE(IsError(Eval("x(1)", nullptr, nullptr), 'B', 0));
  // Not when read: an error in the text comes first, an A from an earlier token too.
  EXPECT_TRUE(IsError(Eval("foo(2)+", nullptr, nullptr), '"', 7));
  EXPECT_TRUE(IsError(Eval("- -foo(1)", nullptr, nullptr), 'A', 0));
}

TEST(Evaluator, PrefixOperatorsWithoutAnOperandAreCodeA) {
  EXPECT_TRUE(IsError(Eval("- -x", nullptr, nullptr), 'A', 0));
  EXPECT_TRUE(IsError(Eval("sin -x", nullptr, nullptr), 'A', 0));
  EXPECT_TRUE(IsReal(Eval("-(-x)", nullptr, nullptr), 0.0));
}

TEST(Evaluator, OperandsPassThroughEachLevel) {
  EXPECT_TRUE(IsReal(Eval("2(3)", nullptr, nullptr), 2.0));
  EXPECT_TRUE(IsReal(Eval("(2)(3)", nullptr, nullptr), 3.0));
  EXPECT_TRUE(IsReal(Eval("2(3)*4", nullptr, nullptr), 8.0));
}

}  // namespace
}  // namespace vantrel::testing
