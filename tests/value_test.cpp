// The conversions ToReal and ToInteger, and name resolution, on records of every kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "api/callback_defaults.h"
#include "value/context.h"
#include "support/recording_host.h"
#include "value/conversions.h"

namespace vantrel::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Any kind byte can be paired with a payload here, even ones the ordinary makers would not give.
// The record starts zeroed, so only the kind and the eight bytes of rval differ from zero.
value_t WithKind(uint8_t kind, double payload) {
  value_t v{};
  v.kind = kind;
  v.rval = payload;
  return v;
}

// The text must fit v.text with its terminator, since strcpy checks no length.
value_t Token(const char* text) {
  value_t v{};
  v.kind = VT_KIND_TOKEN;
  std::strcpy(v.text, text);
  v.arity = 2;
  return v;
}

// One record with the results expected from both conversions, real for ToReal and integer for
// ToInteger.
struct ConversionCase {
  const char* label;
  value_t value;
  double real;
  int32_t integer;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConversionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << '"' << c.label << '"'; }

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversions, ToRealAndToInteger) {
  const ConversionCase& c = GetParam();
  const EvalContext context{DefaultLookup, DefaultAssign};
  // Comparing bits tells 0.0 from -0.0, which == on doubles would treat as equal.
  EXPECT_EQ(BitsOf(ToReal(context, c.value)), BitsOf(c.real)) << c.label;
  EXPECT_EQ(ToInteger(context, c.value), c.integer) << c.label;
}

// The integers expected of large reals come from cutting the fraction and keeping the low 32 bits
// as a signed number: 3000000000.7 becomes 3000000000, less 2^32 is -1294967296. Just below 2^63
// the real is 2^63 - 1024, hence -1024. From 2^63 upwards, and for the infinities, 0 is expected.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, Conversions,
    ::testing::Values(
        ConversionCase{"integer -5", Integer(-5), -5.0, -5},
        ConversionCase{"real 2.5", Real(2.5), 2.5, 2},
        ConversionCase{"real 2.9", Real(2.9), 2.9, 2},
        ConversionCase{"real -2.9", Real(-2.9), -2.9, -2},
        ConversionCase{"real 0.5", Real(0.5), 0.5, 0},
        ConversionCase{"real -0.5", Real(-0.5), -0.5, 0},
        ConversionCase{"real 2147483647", Real(2147483647.0), 2147483647.0, 2147483647},
        ConversionCase{"real 2^31 wraps", Real(2147483648.0), 2147483648.0, -2147483647 - 1},
        ConversionCase{"real 3000000000.7 wraps", Real(3000000000.7), 3000000000.7, -1294967296},
        ConversionCase{"real 4294967297.9 wraps", Real(4294967297.9), 4294967297.9, 1},
        ConversionCase{"real 1e10 wraps", Real(1e10), 1e10, 1410065408},
        ConversionCase{"real just below 2^63", Real(0x1.fffffffffffffp62), 0x1.fffffffffffffp62,
                       -1024},
        ConversionCase{"real just above -2^63", Real(-0x1.fffffffffffffp62), -0x1.fffffffffffffp62,
                       1024},
        ConversionCase{"real 2^63", Real(0x1p63), 0x1p63, 0},
        ConversionCase{"real 1e300", Real(1e300), 1e300, 0},
        ConversionCase{"+inf", Real(kInf), kInf, 0}, ConversionCase{"-inf", Real(-kInf), -kInf, 0},
        ConversionCase{"error result", Error('$', 4), 0.0, 0},
        ConversionCase{"operator token", Token("+"), 0.0, 0},
        ConversionCase{"kind 0", WithKind(0, 2.5), 0.0, 0},
        // Both number bits: ToReal reads rval first, ToInteger reads ival first.
        ConversionCase{"kind 0x06", WithKind(0x06, 2.5), 2.5, 0}));

// NaN stands outside the table because isnan accepts every NaN pattern, while the table would
// demand one exact set of bits.
TEST(Conversions, NaNGivesZeroInteger) {
  const EvalContext context{DefaultLookup, DefaultAssign};
  const value_t nan = Real(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(ToReal(context, nan)));
  EXPECT_EQ(ToInteger(context, nan), 0);
}

TEST(Conversions, TruncateIgnoresTheRoundingMode) {
  EXPECT_EQ(TruncateToInteger(2.9), 2);
  EXPECT_EQ(TruncateToInteger(-2.9), -2);
  // One below the int32_t range wraps to its top: the low 32 bits of -2147483649 are 0x7FFFFFFF.
  EXPECT_EQ(TruncateToInteger(-2147483649.0), 2147483647);
}

// Names resolve through the host at every conversion, following chains.
TEST(NameResolution, ConversionsAskTheHostEachTime) {
  RecordingHost host;
  host.Set("a", Name("b")).Set("b", Real(2.5)).Set("h", Real(0.5)).Set("s", Integer(7));
  EXPECT_TRUE(IsReal(host.Eval("a+0"), 2.5));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(IsReal(host.Eval("s+0"), 7.0));
  EXPECT_TRUE(IsInteger(host.Eval("fix h"), 0));
  EXPECT_TRUE(IsInteger(host.Eval("fix s"), 7));
  // The host's log grows across evaluations, so it is emptied before the next count.
  host.lookups.clear();
  EXPECT_TRUE(IsReal(host.Eval("s*s"), 49.0));
  // Two entries for one name show that the first answer is not reused within an expression.
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"s", "s"}));
}

TEST(NameResolution, AnErrorAnswerCountsAsZeroInArithmetic) {
  RecordingHost host;
  host.Set("e", Error('#', 3));
  EXPECT_TRUE(IsReal(host.Eval("e+1"), 1.0));
}

// A chain that never ends stops after 1024 lookups and counts as the integer 0.
class EndlessChain : public ::testing::Test {
 protected:
  // The two names answer with each other, so resolution can end only at the lookup limit.
  EndlessChain() { host.Set("a", Name("b")).Set("b", Name("a")); }
  RecordingHost host;
};

TEST_F(EndlessChain, InAConversion) {
  EXPECT_TRUE(IsReal(host.Eval("a+1"), 1.0));
  EXPECT_EQ(host.lookups.size(), 1024u);
  // The second count is again the full 1024, so the limit applies afresh to the next evaluation.
  host.lookups.clear();
  EXPECT_TRUE(IsInteger(host.Eval("fix a"), 0));
  EXPECT_EQ(host.lookups.size(), 1024u);
}

// With no operator to force a conversion, a lone name is still resolved before it is returned.
TEST_F(EndlessChain, AsTheFinalResult) {
  EXPECT_TRUE(IsInteger(host.Eval("a"), 0));
  EXPECT_EQ(host.lookups.size(), 1024u);
}

TEST_F(EndlessChain, AsTheRightOperandOfAssignment) {
  EXPECT_TRUE(IsInteger(host.Eval("x=a"), 0));
  // The total leaves no room for a lookup of x or for a second walk along the chain when the
  // result is returned.
  EXPECT_EQ(host.lookups.size(), 1024u);
  ASSERT_EQ(host.assignments.size(), 1u);
  EXPECT_TRUE(IsInteger(host.assignments[0].value, 0));
}

TEST(NameResolution, TheLastOfTheAllowedLookupsMayEndTheChain) {
  // 1023 links and then a number: exactly 1024 lookups, and the number counts.
  RecordingHost host;
  auto link = [](int i) { return std::string(1, 'n').append(std::to_string(i)); };
  // n0 to n1022 each answer with the next name, so n1023 is reached by lookup 1024.
  for (int i = 0; i < 1023; ++i) host.Set(link(i), Name(link(i + 1)));
  host.Set("n1023", Real(5.0));
  EXPECT_TRUE(IsReal(host.Eval("n0"), 5.0));
  EXPECT_EQ(host.lookups.size(), 1024u);
  host.lookups.clear();
  // The multiplication sends the same chain through an operand's conversion instead of the final
  // result.
  EXPECT_TRUE(IsReal(host.Eval("n0*1"), 5.0));
  EXPECT_EQ(host.lookups.size(), 1024u);
}

}  // namespace
}  // namespace vantrel::testing
