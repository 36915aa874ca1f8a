// The case table shared with the Windows test host, run through the Linux library.
#include <gtest/gtest.h>

#include <cstring>

#include "cases/eval_cases.h"
#include "support/recording_host.h"

// Runs the rows of kEvalCases, each on a new host filled with the fixture's answers, and compares
// the kind first and then the payload bits.
void PrintTo(const eval_case_t& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

namespace vantrel::testing {
namespace {

class SharedCases : public ::testing::TestWithParam<eval_case_t> {};

TEST_P(SharedCases, GiveTheirResult) {
  const eval_case_t& c = GetParam();
  RecordingHost host;
  for (const eval_fixture_answer_t& answer : kEvalFixtureAnswers) {
    host.Set(answer.name, Record(answer.kind, answer.payload));
  }
  const value_t result = host.Eval(c.expression);
  // Fatal on a mismatch, because the switch below reads the payload member that belongs to this
  // kind.
  ASSERT_EQ(result.kind, c.kind) << c.expression;
  switch (c.kind) {
    case VT_INT: EXPECT_EQ(static_cast<uint32_t>(result.ival), c.bits) << c.expression; break;
    case VT_REAL:
      EXPECT_EQ(BitsOf(result.rval), c.bits) << c.expression << " gave " << result.rval;
      break;
    // An expected error holds its position in the low byte and its code character in the byte
    // above.
    default: EXPECT_TRUE(IsError(result, char(c.bits >> 8), uint8_t(c.bits))) << c.expression;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SharedCases, ::testing::ValuesIn(kEvalCases));

}  // namespace
}  // namespace vantrel::testing
