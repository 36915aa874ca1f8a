// Texts far beyond anything a user types: a mebibyte of expression, a million nested
// brackets, a name of ten million characters. Each must give its exact result, in memory
// proportional to the text and without deep recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

constexpr size_t kMebibyte = size_t{1} << 20;
constexpr size_t kMillion = 1000000;
constexpr size_t kTenMillion = 10000000;

std::string Repeat(std::string_view part, size_t times) {
  std::string text;
  text.reserve(part.size() * times);
  for (size_t i = 0; i < times; ++i) text += part;
  return text;
}

uint8_t Low(size_t offset) { return static_cast<uint8_t>(offset % 256); }

// --- A mebibyte of text ---------------------------------------------------------------

TEST(MebibyteText, SumOfHalfAMillionTerms) {
  const std::string text = " 1" + Repeat("+1", kMebibyte / 2 - 1);
  ASSERT_EQ(text.size(), kMebibyte);
  EXPECT_TRUE(IsReal(Eval(text.c_str(), nullptr, nullptr), double(kMebibyte / 2)));
}

TEST(MebibyteText, EveryTermLooksUpItsName) {
  RecordingHost host;
  host.Set("x", Real(1.0));
  const std::string text = std::string("x").append(Repeat("*x", kMebibyte / 2 - 1));
  EXPECT_TRUE(IsReal(host.Eval(text.c_str()), 1.0));
  EXPECT_EQ(host.lookups.size(), kMebibyte / 2);
}

TEST(MebibyteText, BlanksOnlyReportTheEnd) {
  const std::string text(kMebibyte, ' ');
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '"', Low(kMebibyte)));
}

TEST(MebibyteText, ErrorInTheLastCharacter) {
  std::string text = std::string("1").append(Repeat("+1", kMebibyte / 2 - 1));
  text.back() = '$';
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '!', Low(text.size() - 1)));
  text.back() = '*';  // where an operand is due
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '"', Low(text.size() - 1)));
  text.back() = '+';  // skipped: the end is met where an operand is due
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '"', Low(text.size())));
}

TEST(MebibyteText, OneNumberOfAMebibyteOfDigits) {
  EXPECT_TRUE(IsReal(Eval(std::string(kMebibyte, '7').c_str(), nullptr, nullptr), HUGE_VAL));
  // 0.000…0001e+N with N zeros in the fraction: exactly one, whatever the length.
  const size_t zeros = kMebibyte - 16;
  const std::string one = "0." + std::string(zeros, '0') + "1e" + std::to_string(zeros + 1);
  EXPECT_TRUE(IsReal(Eval(one.c_str(), nullptr, nullptr), 1.0));
  // Only the last eight hexadecimal digits count.
  const std::string hex = "0x" + std::string(kMebibyte, 'f');
  EXPECT_TRUE(IsInteger(Eval(hex.c_str(), nullptr, nullptr), -1));
}

// --- A million nested brackets --------------------------------------------------------

TEST(MillionBrackets, NestedAroundOneNumber) {
  const std::string text = std::string(kMillion, '(') + "1" + std::string(kMillion, ')');
  EXPECT_TRUE(IsReal(Eval(text.c_str(), nullptr, nullptr), 1.0));
}

TEST(MillionBrackets, AllThreeKindsEachClosedByItsOwn) {
  const std::string text = Repeat("({[", kMillion / 3) + "2" + Repeat("]})", kMillion / 3);
  EXPECT_TRUE(IsReal(Eval(text.c_str(), nullptr, nullptr), 2.0));
}

TEST(MillionBrackets, EveryLevelAppliesAnOperator) {
  // -(-(-(…1…))) with an even count of minus signs, and abs(abs(…-3…)).
  const std::string negations = Repeat("-(", kMillion) + "1" + std::string(kMillion, ')');
  EXPECT_TRUE(IsReal(Eval(negations.c_str(), nullptr, nullptr), 1.0));
  const std::string functions = Repeat("abs(", kMillion) + "-3" + std::string(kMillion, ')');
  EXPECT_TRUE(IsReal(Eval(functions.c_str(), nullptr, nullptr), 3.0));
}

TEST(MillionBrackets, NeverClosed) {
  const std::string text = std::string(kMillion, '(') + "1";
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '$', Low(text.size())));
}

TEST(MillionBrackets, WrongKindAtTheInnermostLevel) {
  const std::string text = std::string(kMillion, '(') + "1]" + std::string(kMillion - 1, ')');
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '$', Low(kMillion + 1)));
}

TEST(MillionBrackets, EmptyInnermostLevel) {
  const std::string text = std::string(kMillion, '[') + std::string(kMillion, ']');
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '"', Low(kMillion + 1)));
}

TEST(MillionBrackets, ClosingWithoutOpening) {
  const std::string text = std::string(kMillion, '(') + "1" + std::string(kMillion + 1, ')');
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '$', Low(2 * kMillion + 1)));
}

// --- A name of ten million characters -------------------------------------------------

TEST(TenMillionCharacterName, OnlyTheFirstSixCount) {
  RecordingHost host;
  host.Set("abcdef", Real(2.5));
  const std::string name = "ABCDEF" + std::string(kTenMillion - 6, 'q');
  EXPECT_TRUE(IsReal(host.Eval(name.c_str()), 2.5));
  EXPECT_EQ(host.lookups, std::vector<std::string>{"abcdef"});
}

TEST(TenMillionCharacterName, Assigned) {
  RecordingHost host;
  const std::string text = std::string(kTenMillion, 'z') + " = 0x10";
  EXPECT_TRUE(IsInteger(host.Eval(text.c_str()), 16));
  ASSERT_EQ(host.assignments.size(), 1u);
  EXPECT_EQ(host.assignments[0].name, "zzzzzz");
  EXPECT_TRUE(IsInteger(host.assignments[0].value, 16));
}

TEST(TenMillionCharacterName, AsAFunction) {
  // "sinhzz…(1)": a function name that is not built in fails when it is applied.
  const std::string text = "sinh" + std::string(kTenMillion - 4, 'z') + "(1)";
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), 'B', 0));
}

TEST(TenMillionCharacterName, FollowedByABadCharacter) {
  const std::string text = std::string(kTenMillion, '_') + "$";
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '!', Low(kTenMillion)));
}

}  // namespace
}  // namespace vantrel::testing
