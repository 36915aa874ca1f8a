// Each call keeps its own callbacks and text: a callback may evaluate an expression of
// its own, and many threads may evaluate at once.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

value_t inner_result;
value_t inner_error;

value_t VANTREL_CALLBACK InnerLookup(const char*) { return Real(10.0); }

// Answers "n" by evaluating expressions of its own, with other callbacks.
value_t VANTREL_CALLBACK NestingLookup(const char* name) {
  if (std::string(name) != "n") return Integer(0);
  inner_error = Eval("  (1+", InnerLookup, nullptr);
  inner_result = Eval("k*3", InnerLookup, nullptr);
  return inner_result;
}

TEST(Reentrancy, ALookupMayCallEval) {
  const value_t outer = Eval("1+n*2   )", NestingLookup, nullptr);
  EXPECT_TRUE(IsError(outer, '$', 8));  // the text error comes before any lookup
  EXPECT_TRUE(IsReal(Eval("1+n*2", NestingLookup, nullptr), 61.0));
  EXPECT_TRUE(IsReal(inner_result, 30.0));
  EXPECT_TRUE(IsError(inner_error, '"', 5));
  // The outer call goes on with its own text and callbacks after the inner ones.
  EXPECT_TRUE(IsError(Eval("n+foo(1)", NestingLookup, nullptr), 'B', 0));
  EXPECT_TRUE(IsError(Eval("n+  $", NestingLookup, nullptr), '!', 4));
  EXPECT_TRUE(IsReal(Eval("n+q", NestingLookup, nullptr), 30.0));  // q comes from NestingLookup: 0
}

TEST(Reentrancy, ManyThreadsEvaluateAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      RecordingHost host;
      host.Set("t", Integer(t));
      const std::string sum = "t*1000+r";
      const std::string bad = std::string(t, ' ') + "(t+";
      for (int r = 0; r < kRounds; ++r) {
        host.Set("r", Integer(r));
        const value_t ok = host.Eval(sum.c_str());
        if (ok.kind != VT_REAL || ok.rval != t * 1000.0 + r) ++failures;
        const value_t error = host.Eval(bad.c_str());
        if (error.kind != VT_KIND_ERROR || error.code != '"' || error.position != t + 3) ++failures;
        const value_t assigned = host.Eval("v=t");
        if (assigned.kind != VT_INT || assigned.ival != t) ++failures;
      }
      if (host.assignments.size() != kRounds) ++failures;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace vantrel::testing
