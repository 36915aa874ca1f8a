// Runs over tables under failure: a callback that throws at any of its calls comes out of
// vantrel_run_table unchanged, after the same calls as the rows' own runs, with nothing
// kept; an allocation that fails gives every row the out-of-memory error result, with
// nothing kept and no callback called, and the next run works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "failure_support.h"
#include "support/values.h"
#include "vantrel.h"

namespace vantrel::testing {
namespace {

struct Thrown {
  size_t call;
};

size_t calls = 0;
size_t throw_at = 0;  // 0: never
std::vector<std::string> seen;

void Call(const std::string& what) {
  seen.push_back(what);
  if (++calls == throw_at) throw Thrown{calls};
}

value_t VANTREL_CALLBACK Lookup(const char* name) {
  Call(std::string("lookup ") + name);
  return Real(0.5);
}
void VANTREL_CALLBACK Assign(const char* name, value_t) { Call(std::string("assign ") + name); }

constexpr size_t kRows = 300;

// A table of x (reals, some of them names through a column of one value) and y.
struct Table {
  std::vector<double> x = std::vector<double>(kRows);
  std::vector<int32_t> y = std::vector<int32_t>(kRows);
  std::vector<vantrel_column_t> columns;
  Table(vantrel_program_t* program, bool x_is_a_name) {
    for (size_t r = 0; r < kRows; ++r) {
      x[r] = double(r) - 100.5;
      y[r] = int32_t(r % 13);
    }
    const char* const* names = nullptr;
    const size_t count = vantrel_names(program, &names);
    for (size_t i = 0; i < count; ++i) {
      const std::string name = names[i];
      if (name == "x" && x_is_a_name)
        columns.push_back({VANTREL_COLUMN_VALUE, 0, nullptr, Name("w")});
      else if (name == "x")
        columns.push_back({VANTREL_COLUMN_REALS, kRows, x.data(), Integer(0)});
      else
        columns.push_back({VANTREL_COLUMN_INTEGERS, kRows, y.data(), Integer(0)});
    }
  }
};

const char* const kTexts[] = {"v=x+y", "x*y+sqrt(x)", "(v=x)*(w=y)", "x^y+sin(x)"};

TEST(TableExceptions, PassThroughAfterTheRowsCallsWithNothingKept) {
  for (const char* text : kTexts) {
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text, &program);
    ASSERT_NE(program, nullptr) << text;
    for (const bool x_is_a_name : {false, true}) {
      const Table table(program, x_is_a_name);
      std::vector<value_t> results(kRows);
      const vantrel_message_channel_t before =
          vantrel_set_message_channel({vantrel_discard_message, nullptr});
      // The calls of the rows run one by one, as the table must make them.
      seen.clear();
      calls = 0;
      throw_at = 0;
      for (size_t r = 0; r < kRows; ++r) {
        std::vector<value_t> row;
        for (const vantrel_column_t& column : table.columns) {
          row.push_back(column.kind == VANTREL_COLUMN_REALS      ? Real(table.x[r])
                        : column.kind == VANTREL_COLUMN_INTEGERS ? Integer(table.y[r])
                                                                 : column.value);
        }
        value_t result;
        vantrel_run_row(program, row.data(), row.size(), Lookup, Assign, &result);
      }
      const std::vector<std::string> all = seen;
      // A name x is looked up in every row; a real x leaves only the assignments to call.
      if (x_is_a_name) {
        ASSERT_FALSE(all.empty()) << text;
      }
      for (const size_t k : {size_t{1}, size_t{2}, all.size() / 2, all.size()}) {
        if (k == 0 || k > all.size()) continue;  // a table that calls nothing cannot throw
        seen.clear();
        seen.reserve(all.size());  // the names fit in the strings themselves
        calls = 0;
        throw_at = k;
        const long live = LiveAllocations();
        size_t thrown = 0;
        try {
          vantrel_run_table(program, table.columns.data(), table.columns.size(), results.data(),
                            kRows, Lookup, Assign);
        } catch (const Thrown& e) {
          thrown = e.call;
        }
        EXPECT_EQ(thrown, k) << text;
        EXPECT_EQ(LiveAllocations(), live) << text;
        EXPECT_EQ(seen, std::vector<std::string>(all.begin(), all.begin() + long(k))) << text;
      }
      throw_at = 0;
      vantrel_set_message_channel(before);
    }
    vantrel_release(program);
  }
}

TEST(TableOutOfMemory, EveryAllocationOfARunMayFail) {
  const std::string many = Repeat("(x*y)+(", 300) + "x" + Repeat(")", 300);
  size_t failed = 0;  // the allocations made to fail, in all
  for (const std::string& text : {std::string("x*y+sqrt(x)"), many, std::string("v=x+y")}) {
    SCOPED_TRACE(text.substr(0, 30));
    vantrel_program_t* program = nullptr;
    vantrel_prepare(text.c_str(), &program);
    ASSERT_NE(program, nullptr);
    const Table table(program, false);
    const vantrel_message_channel_t before =
        vantrel_set_message_channel({vantrel_discard_message, nullptr});
    std::vector<value_t> expected(kRows), results(kRows);
    ArmAllocationFailure(0);
    vantrel_run_table(program, table.columns.data(), table.columns.size(), expected.data(), kRows,
                      nullptr, nullptr);
    const size_t reached = AllocationsSinceArmed();
    // A short text's run keeps its scratch in its frame; a long one's takes memory.
    EXPECT_EQ(reached > 0, text == many);
    failed += reached;
    for (size_t n = 1; n <= reached; ++n) {
      const long live = LiveAllocations();
      calls = 0;
      std::fill(results.begin(), results.end(), Integer(7));  // none left from the run before
      {
        const AllocationFailureScope failing(n);
        vantrel_run_table(program, table.columns.data(), table.columns.size(), results.data(),
                          kRows, Lookup, Assign);
      }
      EXPECT_EQ(calls, 0u);
      EXPECT_EQ(LiveAllocations(), live);
      for (const value_t& result : results) {
        ASSERT_TRUE(result.kind == VT_KIND_ERROR && result.code == '&' &&
                    std::memcmp(result.error_text, "Error", 6) == 0);
      }
    }
    vantrel_run_table(program, table.columns.data(), table.columns.size(), results.data(), kRows,
                      nullptr, nullptr);
    EXPECT_EQ(std::memcmp(results.data(), expected.data(), kRows * sizeof(value_t)), 0);
    vantrel_set_message_channel(before);
    vantrel_release(program);
  }
  EXPECT_GT(failed, 0u);  // else the failures above tried nothing
}

// A table run row by row whose rows each take memory of their own (an assignment, a long
// text): the row whose memory fails gives the out-of-memory error, as that row's own run
// does, and every other row its result.
TEST(TableOutOfMemory, ARowWhoseMemoryFailsGivesTheErrorAndTheOthersTheirResults) {
  const std::string text = "v=" + Repeat("(x*y)+(", 300) + "x" + Repeat(")", 300);
  vantrel_program_t* program = nullptr;
  vantrel_prepare(text.c_str(), &program);
  ASSERT_NE(program, nullptr);
  const Table table(program, false);
  std::vector<value_t> expected(kRows), results(kRows);
  ArmAllocationFailure(0);
  vantrel_run_table(program, table.columns.data(), table.columns.size(), expected.data(), kRows,
                    nullptr, nullptr);
  const size_t reached = AllocationsSinceArmed();
  ASSERT_GE(reached, kRows);  // each row's run takes memory
  for (const size_t n : {size_t{1}, size_t{2}, reached / 2, reached}) {
    std::fill(results.begin(), results.end(), Integer(7));
    seen.clear();
    seen.reserve(kRows);  // the names fit in the strings themselves
    calls = 0;
    const long live = LiveAllocations();
    {
      const AllocationFailureScope failing(n);
      vantrel_run_table(program, table.columns.data(), table.columns.size(), results.data(), kRows,
                        Lookup, Assign);
    }
    EXPECT_EQ(LiveAllocations(), live) << n;
    size_t failed_rows = 0;
    for (size_t r = 0; r < kRows; ++r) {
      if (results[r].kind == VT_KIND_ERROR && results[r].code == '&') {
        ++failed_rows;
      } else {
        EXPECT_EQ(std::memcmp(&results[r], &expected[r], sizeof(value_t)), 0) << n << " " << r;
      }
    }
    EXPECT_EQ(failed_rows, 1u) << n;
    EXPECT_EQ(calls, kRows - 1) << n;  // each row assigns but the one that failed
  }
  vantrel_release(program);
}

}  // namespace
}  // namespace vantrel::testing
