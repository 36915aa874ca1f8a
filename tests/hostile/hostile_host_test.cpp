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

// A name of seven characters, "abcdefg", whose byte 15 is no NUL either.
value_t UnterminatedName() {
  value_t name = Name("");
  std::memcpy(name.text, "abcdefg", 7);
  name.arity = 'h';
  return name;
}

// A name answered with seven characters and no NUL is asked for as those seven.
TEST(HostAnswers, NameWithoutTerminator) {
  const value_t unterminated = UnterminatedName();
  RecordingHost host;
  host.Set("x", unterminated).Set("abcdefg", Real(4.0));
  EXPECT_TRUE(IsReal(host.Eval("x*2"), 8.0));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"x", "abcdefg"}));
}

// The same name as the answer for "$deg", so that the chain's first lookup starts from
// a record the host made rather than one read from the text.
TEST(HostAnswers, DegreeModeNameWithoutTerminator) {
  RecordingHost host;
  host.Set("$deg", UnterminatedName()).Set("abcdefg", Integer(1));
  RecordingHost degrees;
  degrees.Set("$deg", Integer(1));
  EXPECT_TRUE(IsReal(host.Eval("sin(30)"), degrees.Eval("sin(30)").rval));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"$deg", "abcdefg"}));
}

}  // namespace
}  // namespace vantrel::testing
