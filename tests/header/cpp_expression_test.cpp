// vantrel::Expression: a text prepared once, evaluated with whatever vantrel::evaluate
// takes, giving what vantrel::evaluate gives; move-only, shared by threads, transparent to
// exceptions. Built twice: on the library's prepared programs, and with
// VANTREL_PREPARED_EXPORTS 0 on Eval alone, as the 32-bit Windows DLL's hosts have it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "../cases/eval_cases.h"
#include "vantrel.hpp"

namespace {

// Checks a prepared text mostly by holding it against vantrel::evaluate on the same text: same
// result bytes, same callback calls in the same order, same error record. Two helpers carry this:
// SameBytes compares records and PlainLookup answers a fixed 4, so an expected number also tells
// which text was run. The rest covers what preparing adds: state that survives between runs, moves
// from one object to another and is read by several threads at once. These asserts settle copying
// and moving at compile time.
static_assert(!std::is_copy_constructible_v<vantrel::Expression>);
static_assert(!std::is_copy_assignable_v<vantrel::Expression>);
static_assert(std::is_nothrow_move_constructible_v<vantrel::Expression>);
static_assert(std::is_nothrow_move_assignable_v<vantrel::Expression>);

// Compares the whole record, so kind, unused bytes and payload must all match. Unlike ==, this
// tells 0.0 from -0.0 and lets a NaN equal a NaN of the same bits.
bool SameBytes(const vantrel::Value& a, const vantrel::Value& b) {
  return std::memcmp(&a.record(), &b.record(), sizeof(vantrel_value_t)) == 0;
}

vantrel_value_t PlainLookup(const char*) { return vantrel_int(4); }

TEST(CppExpression, EvaluatesWithWhatEvaluateTakes) {
  const vantrel::Expression expression("x*2+y");
  ASSERT_TRUE(expression.ok());
  EXPECT_FALSE(expression.error().is_error());
  double scale = 3.0;
  const auto capturing = [&scale](const char*) { return vantrel_real(scale); };
  EXPECT_EQ(expression.evaluate(capturing).as_double(), 9.0);
  scale = 5.0;
  EXPECT_EQ(expression.evaluate(capturing).as_double(), 15.0);
  EXPECT_EQ(expression.evaluate(PlainLookup).as_double(), 12.0);
  EXPECT_EQ(expression.evaluate(&PlainLookup).as_double(), 12.0);
  const std::function<vantrel::Value(const char*)> function = [](const char*) {
    return vantrel::Value(vantrel_int(1));
  };
  EXPECT_EQ(expression.evaluate(function).as_double(), 3.0);
  EXPECT_EQ(expression.evaluate().as_double(), 0.0);  // every name the integer 0
  EXPECT_EQ(expression.evaluate(nullptr).as_double(), 0.0);
}

TEST(CppExpression, GivesWhatEvaluateGivesWithTheSameCalls) {
  // The texts mix assignments, an alias, a function name that cannot be applied and divisions by
  // zero. Even those whose result is an error must prepare well, since such errors arise only in
  // the run.
  for (const char* text : {"v=a*b", "sin(a)+p", "(q=a)+foo(1)", "a\\0", "p", "2(3)", "1/0"}) {
    std::vector<std::string> calls;
    auto lookup = [&calls](const char* name) -> vantrel::Value {
      calls.push_back(std::string("lookup ") + name);
      // The answer for p is a name, not a number, so it leads on to a. Recording the name before
      // answering lets the two call lists show how the alias was followed.
      if (std::strcmp(name, "p") == 0) return vantrel_name("a");
      return vantrel_real(0.75);
    };
    auto assign = [&calls](const char* name, const vantrel::Value& value) {
      calls.push_back(std::string("assign ") + name + " " + std::to_string(value.as_double()));
    };
    const vantrel::Value evaluated = vantrel::evaluate(text, lookup, assign);
    // Takes the calls of the first run and leaves the list empty, so that the prepared run records
    // into a clean one. Without this the second list would hold both runs and never match.
    const std::vector<std::string> evaluated_calls = std::exchange(calls, {});
    const vantrel::Expression expression(text);
    ASSERT_TRUE(expression.ok()) << text;
    EXPECT_TRUE(SameBytes(expression.evaluate(lookup, assign), evaluated)) << text;
    EXPECT_EQ(calls, evaluated_calls) << text;
  }
}

TEST(CppExpression, WorksWithVariables) {
  vantrel::Variables variables;
  // The name is set with a capital but read as rate in the text, so the lookup must find it
  // whatever its case.
  variables.set("Rate", vantrel_real(0.25));
  const vantrel::Expression expression(std::string("total = price * (1 + rate)"));
  for (const double price : {100.0, 8.0}) {
    variables.set("price", vantrel_real(price));
    // The same object serves as lookup and as assign, so total is stored where price is read. With
    // a price of 100 the result is 125, with 8 it is 10; 0.25 is exact in binary, so plain
    // equality holds.
    EXPECT_EQ(expression.evaluate(variables, variables).as_double(), price * 1.25);
    EXPECT_EQ(variables.find("total")->as_double(), price * 1.25);
  }
}

TEST(CppExpression, ATextThatCannotBePreparedGivesEvalsError) {
  for (const char* text : {"1+", "(1", "a b", "#"}) {
    const vantrel::Expression expression(text);
    EXPECT_FALSE(expression.ok()) << text;
    const vantrel::Value expected = vantrel::evaluate(text);
    EXPECT_TRUE(SameBytes(expression.error(), expected)) << text;
    int calls = 0;
    EXPECT_TRUE(SameBytes(expression.evaluate([&calls](const char*) {
      ++calls;
      return vantrel_int(1);
    }),
                          expected));
    EXPECT_EQ(calls, 0);
  }
  const vantrel::Expression null_text(static_cast<const char*>(nullptr));
  EXPECT_FALSE(null_text.ok());
  EXPECT_EQ(null_text.error().error_code(), VANTREL_ERROR_OPERAND_EXPECTED);
  // The errors of an operation come from the run, as from Eval.
  const vantrel::Expression unknown("foo(1)");
  EXPECT_TRUE(unknown.ok());
  EXPECT_EQ(unknown.evaluate().error_code(), VANTREL_ERROR_CANNOT_APPLY);
}

// The shared case table's fixture host: its answers by name, the integer 0 for the rest.
vantrel::Value FixtureAnswer(const char* name) {
  for (const eval_fixture_answer_t& answer : kEvalFixtureAnswers) {
    if (std::strcmp(answer.name, name) != 0) continue;
    vantrel_value_t record = vantrel_int(0);
    record.kind = answer.kind;
    std::memcpy(&record.rval, &answer.payload, sizeof answer.payload);
    return record;
  }
  return vantrel_int(0);
}

// A text fails to prepare exactly when Eval fails to read it (an error found in the text,
// not by an operation), with Eval's error; otherwise its runs give what Eval gives. Long
// texts put the position past 255.
TEST(CppExpression, PreparesExactlyWhatEvalReads) {
  std::vector<std::string> texts;
  for (const eval_case_t& test_case : kEvalCases) texts.emplace_back(test_case.expression);
  texts.push_back(std::string(300, '('));
  texts.push_back(std::string(299, '1') + ")");
  texts.push_back("1+" + std::string(270, ' ') + "*2");
  texts.push_back(std::string(258, ' ') + "x*n+foo(1)");
  texts.push_back("");
  for (const std::string& text : texts) {
    const vantrel::Value read = vantrel::evaluate(text);
    const bool read_fails = read.is_error() &&
                            read.error_code() != VANTREL_ERROR_TOO_FEW_OPERANDS &&
                            read.error_code() != VANTREL_ERROR_CANNOT_APPLY;
    const vantrel::Expression expression(text);
    EXPECT_EQ(expression.ok(), !read_fails) << text;
    EXPECT_TRUE(SameBytes(expression.error(), read_fails ? read : vantrel::Value())) << text;
    EXPECT_TRUE(
        SameBytes(expression.evaluate(FixtureAnswer), vantrel::evaluate(text, FixtureAnswer)))
        << text;
  }
}

TEST(CppExpression, MovesItsProgram) {
  vantrel::Expression first("a+1");
  vantrel::Expression second(std::move(first));
  EXPECT_TRUE(second.ok());
  // A moved-from expression stays usable and reports the same error code as one made from a null
  // text.
  EXPECT_FALSE(first.ok());  // NOLINT(bugprone-use-after-move): the moved-from state
  EXPECT_EQ(first.error().error_code(), VANTREL_ERROR_OPERAND_EXPECTED);
  EXPECT_EQ(second.evaluate(PlainLookup).as_double(), 5.0);
  // Assigned to, an expression with a program of its own gives it up (the leak checker
  // of the sanitizer builds sees one kept), and one that had none takes the other's.
  vantrel::Expression third("a*a");
  // With every name 4, the old a*a would give 16; the 5 shows that a+1 has replaced it.
  third = std::move(second);
  EXPECT_TRUE(third.ok());
  EXPECT_EQ(third.evaluate(PlainLookup).as_double(), 5.0);
  vantrel::Expression fourth("1+");
  fourth = std::move(third);
  EXPECT_TRUE(fourth.ok());
  EXPECT_EQ(fourth.evaluate(PlainLookup).as_double(), 5.0);
  std::vector<vantrel::Expression> column;
  // Growing the vector relocates the elements already in it. As they cannot be copied, each must
  // carry its program along by a move.
  for (const char* text : {"a", "a*2", "a*3"}) column.emplace_back(text);
  EXPECT_EQ(column[2].evaluate(PlainLookup).as_double(), 12.0);
}

// Each evaluation with a message list collects its own run's messages, and shows none.
TEST(CppExpression, CollectsTheMathErrorMessagesOfEachRun) {
  const vantrel::Expression expression("sqrt(-x) + ln(x - 1)");
  std::vector<vantrel::MathMessage> messages;
  ::testing::internal::CaptureStderr();
  const vantrel::Value first =
      expression.evaluate([](const char*) { return 1.0; }, nullptr, messages);
  const vantrel::Value second =
      expression.evaluate([](const char*) { return 4.0; }, nullptr, messages);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(std::isnan(first.as_double()));
  EXPECT_TRUE(std::isnan(second.as_double()));
  ASSERT_EQ(messages.size(), 3u);  // sqrt and log of the first run, sqrt of the second
  EXPECT_EQ(messages[0].text, "sqrt: DOMAIN error");
  EXPECT_EQ(messages[1].text, "log: SING error");
  EXPECT_EQ(messages[2].text, "sqrt: DOMAIN error");
}

TEST(CppExpression, PassesExceptionsThrough) {
  const vantrel::Expression expression("a+b");
  int calls = 0;
  const auto throwing = [&calls](const char*) -> vantrel_value_t {
    // The first name is answered and the second throws, so the run is cut short with one operand
    // already fetched. The later run on the same object must start afresh and give 4+4.
    if (++calls == 2) throw std::runtime_error("no b");
    return vantrel_int(1);
  };
  EXPECT_THROW(expression.evaluate(throwing), std::runtime_error);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(expression.evaluate(PlainLookup).as_double(), 8.0);
}

TEST(CppExpression, IsSharedByThreads) {
  const vantrel::Expression expression("x*x+n");
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run; the rest
    // is shared by reference.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) {
        const auto lookup = [t, i](const char* name) {
          return name[0] == 'x' ? vantrel_int(t) : vantrel_int(i);
        };
        // Each thread adds only to its own element, so the counts need no lock. For t = 7 and i =
        // 999 the result must be 49+999 = 1048; a value taken from another thread's lookup would
        // normally show as a mismatch.
        wrong[size_t(t)] += expression.evaluate(lookup).as_double() != t * t + i;
      }
    });
  }
  // The joins must come before wrong is read, and before the expression the threads refer to is
  // destroyed.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
