// One program run over tables by 16 threads at once, each with its own columns and host:
// every thread's results are what its own rows give one by one. Built with ThreadSanitizer by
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
constexpr int kRounds = 20;
constexpr size_t kRows = 700;

// Blocks of reals, a message in some rows, degree mode varying, an assignment (row by
// row), and more slots than a block of 256 rows keeps.
const char* const kTexts[] = {"x*2+y/3", "sqrt(x-y)+sin(x)", "z=x+y", "fix(x*y)%7",
                              "asin(y/1000)*x"};

TEST(ConcurrentTable, EveryThreadRunsOneProgramOverItsOwnRows) {
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  texts.push_back(Repeat("(x*y)+(", 300) + "x" + Repeat(")", 300));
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
      // This thread's rows: x a real column, y an integer column, "$deg" varying.
      std::vector<double> x(kRows), degrees(kRows);
      std::vector<int32_t> y(kRows);
      for (size_t r = 0; r < kRows; ++r) {
        x[r] = double(r) * 0.5 + t;
        y[r] = int32_t(r % 97) - 40 + t;
        degrees[r] = double((r + size_t(t)) % 2);
      }
      const vantrel_message_channel_t silent{vantrel_discard_message, nullptr};
      const vantrel_message_channel_t before = vantrel_set_message_channel(silent);
      std::vector<std::vector<value_t>> expected(programs.size());
      std::vector<std::vector<vantrel_column_t>> columns(programs.size());
      for (size_t p = 0; p < programs.size(); ++p) {
        const char* const* names = nullptr;
        const size_t count = vantrel_names(programs[p], &names);
        for (size_t i = 0; i < count; ++i) {
          const std::string name = names[i];
          if (name == "x")
            columns[p].push_back({VANTREL_COLUMN_REALS, kRows, x.data(), Integer(0)});
          else if (name == "y")
            columns[p].push_back({VANTREL_COLUMN_INTEGERS, kRows, y.data(), Integer(0)});
          else
            columns[p].push_back({VANTREL_COLUMN_REALS, kRows, degrees.data(), Integer(0)});
        }
        for (size_t r = 0; r < kRows; ++r) {
          std::vector<value_t> row;
          for (const vantrel_column_t& column : columns[p]) {
            row.push_back(column.kind == VANTREL_COLUMN_INTEGERS
                              ? Integer(static_cast<const int32_t*>(column.data)[r])
                              : Real(static_cast<const double*>(column.data)[r]));
          }
          value_t result;
          vantrel_run_row(programs[p], row.data(), row.size(), nullptr, nullptr, &result);
          expected[p].push_back(result);
        }
      }
      start.arrive_and_wait();
      std::vector<value_t> results(kRows);
      for (int round = 0; round < kRounds; ++round) {
        for (size_t p = 0; p < programs.size(); ++p) {
          const int status = vantrel_run_table(programs[p], columns[p].data(), columns[p].size(),
                                               results.data(), kRows, nullptr, nullptr);
          if (status != VANTREL_RUN_DONE ||
              std::memcmp(results.data(), expected[p].data(), kRows * sizeof(value_t)) != 0) {
            ++failures;
          }
        }
      }
      vantrel_set_message_channel(before);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  for (vantrel_program_t* program : programs) vantrel_release(program);
}

}  // namespace
}  // namespace vantrel::testing
