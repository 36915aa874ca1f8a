// Many threads evaluate at once, each with its own host: its own variables, its own degree
// mode and its own assignments. Each thread must see exactly the results it would see
// alone; long texts take the heap path, so the threads also allocate at the same time.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 50;

std::string LongSum(int terms) {
  std::string text = "x";
  for (int i = 1; i < terms; ++i) text += "+x";
  return text;
}

// sin(90) as one thread alone sees it, in radians or in degrees.
value_t SineOfNinety(bool degrees) {
  RecordingHost host;
  host.Set("$deg", Integer(degrees ? 1 : 0));
  return host.Eval("sin(90)");
}

// One thread's work; returns the number of results that differed from the expected ones.
int EvaluateAsThread(int thread, std::latch& start) {
  RecordingHost host;
  const double x = thread + 1;
  const bool degrees = thread % 2 == 1;
  host.Set("x", Real(x)).Set("y", Integer(thread)).Set("$deg", Integer(degrees ? 1 : 0));
  host.Set("chain", Name("x"));
  const std::string long_sum = LongSum(3000);  // 5999 characters: beyond the inline buffer
  const std::string long_error = std::string(thread, ' ') + "(" + long_sum + "]";
  const value_t sine = SineOfNinety(degrees);

  start.arrive_and_wait();
  int failures = degrees && !IsReal(sine, 1.0);
  for (int round = 0; round < kRounds; ++round) {
    failures += !IsReal(host.Eval("x*2+y"), 2 * x + thread);
    failures += !IsReal(host.Eval("chain^2"), x * x);
    failures += !IsInteger(host.Eval("y\\2"), thread / 2);
    failures += !IsReal(host.Eval(long_sum.c_str()), 3000 * x);
    failures += !IsError(host.Eval(long_error.c_str()), '$', uint8_t(long_error.size() - 1));
    failures += !IsReal(host.Eval("sin(90)"), sine.rval);
    failures += !IsError(host.Eval("(z=x)+foo(1)"), 'B', 0);
  }
  // Each round assigned z once, always the thread's own x.
  failures += host.assignments.size() != size_t(kRounds);
  for (const Assignment& assignment : host.assignments) {
    failures += assignment.name != "z" || !IsReal(assignment.value, x);
  }
  return failures;
}

TEST(ConcurrentEval, EveryThreadSeesOnlyItsOwnHost) {
  std::latch start(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &start, &failures] { failures += EvaluateAsThread(t, start); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

// Math errors are reported from every thread at once; each report is one whole line.
TEST(ConcurrentEval, MathErrorsFromManyThreads) {
  std::latch start(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&start, &failures] {
      start.arrive_and_wait();
      const value_t result = Eval("sqrt(-1)", nullptr, nullptr);
      failures += result.kind != VT_REAL || !std::isnan(result.rval);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace vantrel::testing
