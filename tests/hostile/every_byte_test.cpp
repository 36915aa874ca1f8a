// Every byte value from 1 to 255, alone and between other tokens. The classes are plain
// ASCII: bytes of 0x80 and above, controls and punctuation outside the language can begin
// no token, wherever they stand.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
std::string Lower(int c) { return std::string(1, char(c >= 'A' && c <= 'Z' ? c + 32 : c)); }
bool IsOneOf(int c, std::string_view set) { return set.find(char(c)) != std::string_view::npos; }
bool BeginsNothing(int c) {
  return !IsDigit(c) && !IsLetter(c) && !IsOneOf(c, "_. +-*/^\\%=(){}[]");
}

std::string Text(std::string_view before, int c, std::string_view after) {
  return std::string(before) + char(c) + std::string(after);
}

std::string Describe(int c) { return "byte " + std::to_string(c); }

TEST(EveryByte, Alone) {
  for (int c = 1; c <= 255; ++c) {
    SCOPED_TRACE(Describe(c));
    RecordingHost host;
    host.Set(Lower(c), Real(0.25));
    const value_t result = host.Eval(Text("", c, "").c_str());
    if (IsDigit(c)) {
      EXPECT_TRUE(IsReal(result, c - '0'));
    } else if (IsLetter(c) || c == '_') {
      EXPECT_TRUE(IsReal(result, 0.25));  // a variable, named in lower case
      EXPECT_EQ(host.lookups, std::vector<std::string>{Lower(c)});
    } else if (c == '.') {
      EXPECT_TRUE(IsError(result, '%', 0));
    } else if (IsOneOf(c, "+- ({[")) {
      EXPECT_TRUE(IsError(result, '"', 1));  // skipped or prefix: the end is met instead
    } else if (IsOneOf(c, "*/^\\%=")) {
      EXPECT_TRUE(IsError(result, '"', 0));
    } else if (IsOneOf(c, ")}]")) {
      EXPECT_TRUE(IsError(result, '$', 0));
    } else {
      ASSERT_TRUE(BeginsNothing(c));
      EXPECT_TRUE(IsError(result, '!', 0));
    }
  }
}

TEST(EveryByte, BetweenTwoDigits) {
  for (int c = 1; c <= 255; ++c) {
    SCOPED_TRACE(Describe(c));
    const value_t result = Eval(Text("2", c, "3").c_str(), nullptr, nullptr);
    if (IsDigit(c)) {
      EXPECT_TRUE(IsReal(result, 203 + 10 * (c - '0')));
    } else if (c == '.') {
      EXPECT_TRUE(IsReal(result, 2.3));
    } else if (c == 'e' || c == 'E') {
      EXPECT_TRUE(IsReal(result, 2000.0));
    } else if (IsLetter(c) || c == '_') {
      EXPECT_TRUE(IsError(result, '#', 1));  // a name right after the number
    } else if (c == ' ') {
      EXPECT_TRUE(IsError(result, '#', 2));
    } else if (IsOneOf(c, "({[")) {
      EXPECT_TRUE(IsError(result, '$', 3));  // accepted after an operand, never closed
    } else if (IsOneOf(c, ")}]")) {
      EXPECT_TRUE(IsError(result, '$', 1));
    } else if (c == '=') {
      EXPECT_TRUE(IsError(result, 'B', 0));  // a number cannot be assigned to
    } else if (c == '\\') {
      EXPECT_TRUE(IsInteger(result, 0));
    } else if (IsOneOf(c, "+-*/^%")) {
      const double expected[] = {5.0, -1.0, 6.0, 2.0 / 3.0, 8.0, 2.0};
      EXPECT_TRUE(IsReal(result, expected[std::string_view("+-*/^%").find(char(c))]));
    } else {
      ASSERT_TRUE(BeginsNothing(c));
      EXPECT_TRUE(IsError(result, '!', 1));
    }
  }
}

// A byte that begins nothing stops the text wherever it stands, except right after "0x",
// where the missing hexadecimal digit is reported first.
TEST(EveryByte, ThatBeginsNothingInAnyPlace) {
  struct Place {
    std::string_view before, after;
    char code;
    uint8_t position;
  };
  const Place places[] = {
      {"1+", "2", '!', 2}, {"x", "", '!', 1},    {"(", ")", '!', 1},  {"sin ", "1", '!', 4},
      {"12", "3", '!', 2}, {"ab", "cd", '!', 2}, {"2^-", "", '!', 3}, {"1e", "5", '#', 1},
      {"0x", "1", '%', 2}, {"-0x", "", '%', 3},  {"[1]", "", '!', 3}, {"a=", "", '!', 2},
  };
  for (int c = 1; c <= 255; ++c) {
    if (!BeginsNothing(c)) continue;
    for (const Place& place : places) {
      const std::string text = Text(place.before, c, place.after);
      SCOPED_TRACE(Describe(c) + " in \"" + std::string(place.before) + "_" +
                   std::string(place.after) + "\"");
      EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), place.code, place.position));
    }
  }
}

}  // namespace
}  // namespace vantrel::testing
