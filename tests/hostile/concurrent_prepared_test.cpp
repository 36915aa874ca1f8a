// One program run by many threads at once, each with its own host, sees on every thread
// exactly what that thread's Eval sees; a callback may prepare and run other programs, and
// release them, while other threads run the first one. Built with ThreadSanitizer by
// scripts/tsan.sh, which then fails on any data race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "failure_support.h"
#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

constexpr int kThreads = 16;
constexpr int kRounds = 200;

// Values, names, degree mode, an assignment, an operation that cannot be applied, and
// enough intermediate results waiting at once for the run's slots to move to the heap.
const char* const kTexts[] = {"x*2+y",       "chain^2",      "y\\2",      "sin(90)+asin(1)",
                              "z=x+sqrt(x)", "(z=x)+foo(1)", "fix(x*y)%7"};

std::string ManyWaiting() { return Repeat("(x*y)+(", 400) + "x" + Repeat(")", 400); }

void SetUpHost(RecordingHost& host, int thread) {
  host.Set("x", Real(thread + 1.5)).Set("y", Integer(thread)).Set("chain", Name("x"));
  host.Set("$deg", Integer(thread % 2));
}

TEST(ConcurrentPrepared, EveryThreadRunsOneProgramAsItsOwnEval) {
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  texts.push_back(ManyWaiting());
  std::vector<vantrel_program_t*> programs;
  for (const std::string& text : texts) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text.c_str(), &program);
    ASSERT_NE(program, nullptr) << text;
    programs.push_back(program);
  }
  std::latch start(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // What this thread's host gives through Eval, then through the shared programs.
      std::vector<value_t> expected;
      std::vector<std::string> expected_calls;
      {
        RecordingHost host;
        SetUpHost(host, t);
        for (const std::string& text : texts) expected.push_back(host.Eval(text.c_str()));
        expected_calls = host.calls;
      }
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        RecordingHost host;
        SetUpHost(host, t);
        for (size_t i = 0; i < programs.size(); ++i) {
          const value_t result = host.Run(programs[i]);
          failures += std::memcmp(&result, &expected[i], sizeof result) != 0;
        }
        failures += host.calls != expected_calls;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  for (vantrel_program_t* program : programs) vantrel_release(program);
}

// A lookup that prepares, runs and releases a program of its own for every name.
value_t VANTREL_CALLBACK PreparingLookup(const char* name) {
  const std::string text = std::string(name) == "$deg" ? "0" : "2*3+" + std::string(name) + "0";
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text.c_str(), &program);
  const value_t answer = vantrel_run(program, nullptr, nullptr);
  vantrel_release(program);
  return answer;
}

TEST(ConcurrentPrepared, CallbacksPrepareAndRunProgramsOfTheirOwn) {
  vantrel_program_t* program = nullptr;
  vantrel_prepare("a*b+sin(c)*0", &program);
  ASSERT_NE(program, nullptr);
  const value_t expected = Eval("a*b+sin(c)*0", PreparingLookup, nullptr);
  EXPECT_EQ(expected.rval, 36.0);
  std::latch start(kThreads);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) {
        const value_t result = vantrel_run(program, PreparingLookup, nullptr);
        failures += std::memcmp(&result, &expected, sizeof result) != 0;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  vantrel_release(program);
}

}  // namespace
}  // namespace vantrel::testing
