/*
 * Gives a fresh host the case's answers, evaluates the expression once, and checks the messages,
 * then the result, then the lookups.
 */
#include "support/math_case.h"

#include <cmath>

namespace vantrel::testing {

void ExpectMathCase(const MathCase& c) {
  RecordingHost host;
  for (const auto& [name, value] : c.answers) host.Set(name, value);
  ::testing::internal::CaptureStderr();
  const value_t result = host.Eval(c.expression);
  const std::string messages = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(messages, c.messages) << c.expression;
  // A wrong kind returns here, so the branches below compare only the payload that both records
  // have, and the lookups go unchecked.
  ASSERT_EQ(result.kind, c.expected.kind) << c.expression;
  if (result.kind == VT_INT) {
    EXPECT_EQ(result.ival, c.expected.ival) << c.expression;
  } else if (result.kind == VT_REAL) {
    // Bits rather than ==, so that 0.0 and -0.0 differ.
    EXPECT_EQ(BitsOf(result.rval), BitsOf(c.expected.rval))
        << c.expression << " gave " << result.rval << ", expected " << c.expected.rval;
  } else {
    EXPECT_TRUE(IsError(result, char(c.expected.code), c.expected.position)) << c.expression;
  }
  if (!c.lookups.empty()) {
    EXPECT_EQ(host.lookups, c.lookups) << c.expression;
  }
}

}  // namespace vantrel::testing
