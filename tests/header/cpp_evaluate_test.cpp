// vantrel::evaluate: any callables, reached from the plain callbacks through a per-thread
// slot that each call saves and restores; reentrant, per thread, and transparent to
// exceptions. Built for Linux and, against the DLL, for Windows (tests/windows), where an
// exception cannot pass through Eval: evaluate holds it while Eval runs to its end
// without the host, and throws it afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vantrel.hpp"

namespace {

vantrel_value_t VANTREL_CALLBACK PlainLookup(const char*) { return vantrel_int(4); }
vantrel_value_t FunctionLookup(const char*) { return vantrel_real(0.5); }

TEST(CppEvaluate, TakesAnyCallable) {
  double scale = 3.0;
  const auto capturing = [&scale](const char*) { return vantrel_real(scale); };
  EXPECT_EQ(vantrel::evaluate("x*2", capturing).as_double(), 6.0);
  scale = 5.0;
  EXPECT_EQ(vantrel::evaluate("x*2", capturing).as_double(), 10.0);

  const std::function<vantrel::Value(const char*)> function = [](const char*) {
    return vantrel::Value(vantrel_int(9));
  };
  EXPECT_EQ(vantrel::evaluate("x+1", function).as_double(), 10.0);
  EXPECT_EQ(vantrel::evaluate("x+1", PlainLookup).as_double(), 5.0);
  EXPECT_EQ(vantrel::evaluate("x+1", &PlainLookup).as_double(), 5.0);
  EXPECT_EQ(vantrel::evaluate("x+1", FunctionLookup).as_double(), 1.5);

  struct Counter {
    int calls = 0;
    vantrel_value_t operator()(const char*) { return vantrel_int(++calls); }
  } counter;
  EXPECT_EQ(vantrel::evaluate("a*10+b", counter).as_double(), 12.0);
  EXPECT_EQ(counter.calls, 2);
  EXPECT_EQ(vantrel::evaluate(std::string("a"), counter).as_integer(), 3);
}

TEST(CppEvaluate, AssignReceivesNameAndValue) {
  std::vector<std::string> seen;
  const auto assign = [&seen](const char* name, const vantrel::Value& value) {
    seen.push_back(std::string(name) + "=" + std::to_string(value.as_integer()));
  };
  const auto lookup = [](const char*) { return vantrel_int(2); };
  EXPECT_EQ(vantrel::evaluate("(Alpha=0x10)+(b=x)", lookup, assign).as_double(), 18.0);
  EXPECT_EQ(seen, (std::vector<std::string>{"alpha=16", "b=2"}));
  // The plain record type is accepted as well.
  int kind = 0;
  vantrel::evaluate("q=1.5", nullptr,
                    [&kind](const char*, vantrel_value_t value) { kind = value.kind; });
  EXPECT_EQ(kind, VANTREL_VT_REAL);
}

TEST(CppEvaluate, MissingOrEmptyCallablesAreTheLibrarysDefaults) {
  const std::function<vantrel_value_t(const char*)> no_lookup;
  const std::function<void(const char*, const vantrel::Value&)> no_assign;
  const vantrel_lookup_t null_lookup = nullptr;
  EXPECT_EQ(vantrel::evaluate("x").as_integer(), 0);
  EXPECT_TRUE(vantrel::evaluate("x", no_lookup).is_integer());
  EXPECT_EQ(vantrel::evaluate("y=x+1", no_lookup, no_assign).as_double(), 1.0);
  EXPECT_EQ(vantrel::evaluate("x+2", null_lookup, nullptr).as_double(), 2.0);
  EXPECT_EQ(vantrel::evaluate(nullptr).error_code(), VANTREL_ERROR_OPERAND_EXPECTED);
}

TEST(CppEvaluate, ACallableMayEvaluateInTurn) {
  std::vector<std::string> outer_names;
  std::vector<std::string> inner_names;
  const auto inner_lookup = [&inner_names](const char* name) {
    inner_names.emplace_back(name);
    return vantrel_real(10.0);
  };
  const auto outer_lookup = [&](const char* name) -> vantrel::Value {
    outer_names.emplace_back(name);
    if (std::string(name) != "n") return vantrel_int(1);
    EXPECT_EQ(vantrel::evaluate("  (1+", inner_lookup).error_position(), 5u);
    return vantrel::evaluate("k*3", inner_lookup);  // 30
  };
  // The outer call goes on with its own callables after the inner ones (n*2 is applied
  // before a+).
  EXPECT_EQ(vantrel::evaluate("a+n*2+b", outer_lookup).as_double(), 62.0);
  EXPECT_EQ(outer_names, (std::vector<std::string>{"n", "a", "b"}));
  EXPECT_EQ(inner_names, (std::vector<std::string>{"k"}));
}

TEST(CppEvaluate, ThreadsEachHaveTheirOwnCallables) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      vantrel::Variables variables;
      variables.set("t", vantrel_int(t));
      int lookups = 0;
      const auto lookup = [&](const char* name) {
        ++lookups;
        return variables(name);
      };
      for (int r = 0; r < kRounds; ++r) {
        variables.set("r", vantrel_int(r));
        if (vantrel::evaluate("v = t*1000 + r", lookup, variables).as_double() != t * 1000.0 + r) {
          ++failures;
        }
        if (variables.find("v")->as_double() != t * 1000.0 + r) ++failures;
      }
      if (lookups != 2 * kRounds) ++failures;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

struct UnknownName : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(CppEvaluate, AnExceptionOfACallablePassesThroughUnchanged) {
  std::vector<std::string> lookups;
  std::vector<std::string> assigned;
  const auto lookup = [&lookups](const char* name) -> vantrel_value_t {
    lookups.emplace_back(name);
    if (std::string(name) == "bad") throw UnknownName(name);
    return vantrel_int(1);
  };
  const auto assign = [&assigned](const char* name, const vantrel::Value&) {
    assigned.emplace_back(name);
  };
  // A long text works in a buffer on the heap, which must be released on the way.
  const std::string long_sum = "(a=x)+" + std::string(5000, '1') + "+bad+y+(b=2)";
  for (const std::string& text : {std::string("(a=x)+bad+y+(b=2)"), long_sum}) {
    lookups.clear();
    assigned.clear();
    try {
      vantrel::evaluate(text, lookup, assign);
      ADD_FAILURE() << "no exception";
    } catch (const UnknownName& e) {
      EXPECT_STREQ(e.what(), "bad");
    }
    // Made before the throw; nothing of the host is called after it.
    EXPECT_EQ(lookups, (std::vector<std::string>{"x", "bad"}));
    EXPECT_EQ(assigned, (std::vector<std::string>{"a"}));
  }
  const auto throwing_assign = [](const char*, const vantrel::Value&) {
    throw std::logic_error("full");
  };
  EXPECT_THROW(vantrel::evaluate("z=1", nullptr, throwing_assign), std::logic_error);
  // The slot is back as it was: later calls use their own callables.
  lookups.clear();
  EXPECT_EQ(vantrel::evaluate("a+1", lookup, assign).as_double(), 2.0);
  EXPECT_EQ(lookups, (std::vector<std::string>{"a"}));
}

TEST(CppEvaluate, AnInnerExceptionCaughtByTheOuterCallableLeavesTheOuterCallIntact) {
  const auto failing = [](const char*) -> vantrel_value_t { throw std::runtime_error("inner"); };
  const auto outer = [&failing](const char* name) -> vantrel_value_t {
    if (std::string(name) != "n") return vantrel_int(100);
    try {
      vantrel::evaluate("x", failing);
    } catch (const std::runtime_error&) {
      return vantrel_int(1);
    }
    return vantrel_int(0);
  };
  EXPECT_EQ(vantrel::evaluate("n+m", outer).as_double(), 101.0);
}

TEST(CppEvaluate, LookupsMayAnswerNumbers) {
  EXPECT_EQ(vantrel::evaluate("x*2", [](const char*) { return 1.25; }).as_double(), 2.5);
  const vantrel::Value integer = vantrel::evaluate("x", [](const char*) { return int32_t{7}; });
  EXPECT_TRUE(integer.is_integer());
  EXPECT_EQ(integer.as_integer(), 7);
  EXPECT_EQ(vantrel::evaluate("x\\2", [](const char*) { return 9; }).as_integer(), 4);
}

// Text of every string type; a view without its NUL is copied with one, on the stack or,
// when long, on the heap.
TEST(CppEvaluate, TakesTextAsViewOrString) {
  const std::string text = "1+2*3 and what follows";
  const std::string_view view = std::string_view(text).substr(0, 5);
  EXPECT_EQ(vantrel::evaluate(view).as_double(), 7.0);
  EXPECT_EQ(vantrel::evaluate(std::string_view("2*3\0", 4)).as_double(), 6.0);
  EXPECT_EQ(vantrel::evaluate(std::string("4+4")).as_double(), 8.0);
  std::string long_sum = "0";
  for (int i = 0; i < 400; ++i) long_sum += "+1";
  EXPECT_EQ(vantrel::evaluate(std::string_view(long_sum + "+junk").substr(0, long_sum.size()))
                .as_double(),
            400.0);
  // Positions count in the view.
  EXPECT_EQ(vantrel::evaluate(std::string_view("(1]xyz").substr(0, 3)).error_position(), 2u);
  EXPECT_EQ(vantrel::evaluate(std::string_view()).error_code(), VANTREL_ERROR_OPERAND_EXPECTED);
}

#if !defined(VANTREL_EVAL_ONLY)
TEST(CppEvaluate, CollectsTheMathErrorMessagesOfOneEvaluation) {
  std::vector<vantrel::MathMessage> messages;
#if !defined(_WIN32)  // on Windows the message outside goes to a message box
  ::testing::internal::CaptureStderr();
#endif
  const vantrel::Value result = vantrel::evaluate(
      "sqrt(-x) + ln(0) + exp(-1000)", [](const char*) { return 1.0; }, nullptr, messages);
  const vantrel::Value outside = vantrel::evaluate("ln(0)");
#if !defined(_WIN32)
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "log: SING error\n");
#endif
  EXPECT_TRUE(std::isnan(result.as_double()));
  EXPECT_EQ(outside.as_double(), -HUGE_VAL);
  ASSERT_EQ(messages.size(), 2u);  // the underflow is silent
  EXPECT_EQ(messages[0].kind, VANTREL_MATH_DOMAIN);
  EXPECT_EQ(messages[0].kind_name, "DOMAIN");
  EXPECT_EQ(messages[0].routine, "sqrt");
  EXPECT_EQ(messages[0].text, "sqrt: DOMAIN error");
  EXPECT_EQ(messages[1].kind, VANTREL_MATH_SING);
  EXPECT_EQ(messages[1].text, "log: SING error");
}

// A scope collects what the evaluations in its lifetime report, also those a callable
// makes; an inner scope takes its own, and the outer one goes on after it.
TEST(CppEvaluate, MessageScopesNest) {
  std::vector<vantrel::MathMessage> outer_messages;
  std::vector<vantrel::MathMessage> inner_messages;
  const auto lookup = [&inner_messages](const char* name) -> vantrel::Value {
    if (std::string_view(name) == "inner") {
      return vantrel::evaluate("log(0)", nullptr, nullptr, inner_messages);
    }
    if (std::string_view(name) == "other") return vantrel::evaluate("exp(710)");  // outer
    return 0;                                                                     // "$deg" of asin
  };
  {
    const vantrel::MessageScope scope(outer_messages);
    vantrel::evaluate("inner + other + asin(2)", lookup);
  }
  ASSERT_EQ(inner_messages.size(), 1u);
  EXPECT_EQ(inner_messages[0].text, "log10: SING error");
  ASSERT_EQ(outer_messages.size(), 2u);
  EXPECT_EQ(outer_messages[0].text, "exp: OVERFLOW error");
  EXPECT_EQ(outer_messages[1].text, "asin: DOMAIN error");
}
#endif

}  // namespace
