// Host answers outside the documented form: a degree-mode name that never resolves, and
// names without a terminator. Neither may hang the library or make it read past a record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

constexpr size_t kBound = 1024;  // lookups that one resolution of a name may take

TEST(HostAnswers, DegreeModeThatNeverResolvesIsRadians) {
  RecordingHost host;
  host.Set("$deg", Name("$deg"));
  const value_t result = host.Eval("sin(0.5)");
  RecordingHost radians;
  EXPECT_TRUE(IsReal(result, radians.Eval("sin(0.5)").rval));
  // The direct question for "$deg", then a chain bounded like any other.
  EXPECT_EQ(host.lookups.size(), kBound + 1);
}

// A name answered with seven characters and no NUL is asked for as those seven.
TEST(HostAnswers, NameWithoutTerminator) {
  value_t unterminated = Name("");
  std::memcpy(unterminated.text, "abcdefg", 7);
  unterminated.arity = 'h';
  RecordingHost host;
  host.Set("x", unterminated).Set("abcdefg", Real(4.0));
  EXPECT_TRUE(IsReal(host.Eval("x*2"), 8.0));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"x", "abcdefg"}));
}

}  // namespace
}  // namespace vantrel::testing
