// How the text splits into tokens: numbers, names, signs, and the errors of the text.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "parse/converter.h"
#include "parse/function_names.h"
#include "value/record.h"
#include "support/postfix.h"
#include "support/recording_host.h"
#include "support/values.h"

namespace vantrel::testing {
namespace {

struct TokenCase {
  const char* expression;
  const char* tokens;  // the postfix list, which for one operand is the token itself
};

// GoogleTest finds this overload by the argument's namespace; without it a failing case would be
// shown as raw bytes.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class Tokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(Tokens, Read) {
  EXPECT_EQ(PostfixOf(GetParam().expression), GetParam().tokens) << GetParam().expression;
}

// Hexadecimal literals keep their low 32 bits as a signed integer: 0x123456789 becomes 0x23456789,
// which is 591751049. A sign is applied after that, so -0xFFFFFFFF is -(-1) = 1, and -0x80000000
// wraps to itself. A minus directly before the digits belongs to the number, while one followed by
// a space stays a separate negation; a plus leaves no token either way.
INSTANTIATE_TEST_SUITE_P(
    Numbers, Tokens,
    ::testing::Values(TokenCase{"0x1F", "31i"}, TokenCase{"0xff", "255i"},
                      TokenCase{"0xFF", "255i"}, TokenCase{"-0x10", "-16i"},
                      TokenCase{"0x100000000", "0i"}, TokenCase{"0x123456789", "591751049i"},
                      TokenCase{"0xFFFFFFFF", "-1i"}, TokenCase{"-0xFFFFFFFF", "1i"},
                      TokenCase{"-0x80000000", "-2147483648i"}, TokenCase{"+0x10", "16i"},
                      TokenCase{"3", "3"}, TokenCase{"3.", "3"}, TokenCase{".5", "0.5"},
                      TokenCase{"1e3", "1000"}, TokenCase{"1.5E-2", "0.015"}, TokenCase{"-5", "-5"},
                      TokenCase{"+5", "5"}, TokenCase{"2e-1", "0.2"}, TokenCase{"2E+2", "200"},
                      TokenCase{"007", "7"}, TokenCase{"1e400", "inf"}, TokenCase{"-1e400", "-inf"},
                      TokenCase{"1e-400", "0"}, TokenCase{"- 5", "5 neg"}, TokenCase{"+ 5", "5"},
                      TokenCase{"+++5", "5"}, TokenCase{"+-5", "-5"}));

// Names are put in lower case and cut to six characters, so LongFunctionName becomes longfu. A
// function may take its argument without parentheses, but only after the whole word has been read:
// "sinh x" is a call and "sinhx" a plain name.
INSTANTIATE_TEST_SUITE_P(
    Names, Tokens,
    ::testing::Values(TokenCase{"abcdefgh", "abcdef"}, TokenCase{"ABCDEFzz", "abcdef"},
                      TokenCase{"_a1", "_a1"}, TokenCase{"Counter1", "counte"},
                      TokenCase{"X_Y_9", "x_y_9"}, TokenCase{"SIN(x)", "x sin"},
                      TokenCase{"Sin(x)", "x sin"}, TokenCase{"sin (x)", "x sin"},
                      TokenCase{"sin x", "x sin"}, TokenCase{"SIN x", "x sin"},
                      TokenCase{"sinhx", "sinhx"}, TokenCase{"sinh x", "x sinh"},
                      TokenCase{"foo(1)", "1 foo"}, TokenCase{"LongFunctionName(1)", "1 longfu"}));

// Positions count from 0. In these cases % marks a number without its digits, # an operand
// directly after another, ! a character that cannot be read, and a double quote an operator where
// an operand is due. "0x" fails at 2, where the first hexadecimal digit should stand. "2e" fails
// at 1 with #, because without exponent digits the number ends at 2 and the e starts a second
// operand; "1.5.2" likewise reads 1.5 first and fails at 3.
INSTANTIATE_TEST_SUITE_P(
    Errors, Tokens,
    ::testing::Values(TokenCase{"0x", "error % at 2"}, TokenCase{"0xg", "error % at 2"},
                      TokenCase{"-0x", "error % at 3"}, TokenCase{".", "error % at 0"},
                      TokenCase{"-.", "error % at 1"}, TokenCase{".e5", "error % at 0"},
                      TokenCase{"2*.", "error % at 2"}, TokenCase{"1a", "error # at 1"},
                      TokenCase{"1.5.2", "error # at 3"}, TokenCase{"0X1F", "error # at 1"},
                      TokenCase{"2 3", "error # at 2"}, TokenCase{"2x", "error # at 1"},
                      TokenCase{"(1)2", "error # at 3"}, TokenCase{"x y", "error # at 2"},
                      TokenCase{"2e", "error # at 1"}, TokenCase{"2e+", "error # at 1"},
                      TokenCase{"2 $", "error ! at 2"}, TokenCase{"a\tb", "error ! at 1"},
                      TokenCase{"$deg", "error ! at 0"}, TokenCase{"2+#", "error ! at 2"},
                      TokenCase{"\x80", "error ! at 0"}, TokenCase{"1\xff", "error ! at 1"},
                      TokenCase{"a==b", "error \" at 2"}, TokenCase{"*2", "error \" at 0"},
                      TokenCase{"2+*3", "error \" at 2"}, TokenCase{"=1", "error \" at 0"},
                      TokenCase{"\\1", "error \" at 0"}, TokenCase{"1\n", "error ! at 1"},
                      TokenCase{"1\r", "error ! at 1"}));

TEST(Tokens, EveryByteStartsAKnownCase) {
  // Each byte alone, and after an operand: a value, or an error of the right family.
  for (int byte = 1; byte < 256; ++byte) {
    // The loop starts at 1 because a zero byte would end the text and leave nothing to read.
    const char alone[2] = {char(byte), 0};
    const char after[3] = {'1', char(byte), 0};
    for (const char* text : {alone, after}) {
      const value_t result = Eval(text, nullptr, nullptr);
      if (result.kind == VT_KIND_ERROR) {
        EXPECT_NE(std::strchr("!\"#$%AB", result.code), nullptr) << byte;
      } else {
        EXPECT_TRUE(result.kind == VT_INT || result.kind == VT_REAL) << byte;
      }
    }
  }
}

// A host may have set another rounding mode; decimals still read as the nearest double,
// short and long ones alike.
TEST(Tokens, DecimalsReadTheSameInEveryRoundingMode) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    const value_t short_fraction = Eval("0.1", nullptr, nullptr);
    const value_t long_fraction = Eval("0.10000000000000000000000001", nullptr, nullptr);
    // A negative literal is tried too, since rounding up and rounding down change places in
    // magnitude below zero.
    const value_t negative = Eval("-2.3", nullptr, nullptr);
    const value_t with_exponent = Eval("0.1e0", nullptr, nullptr);
    const value_t negative_with_exponent = Eval("-23e-1", nullptr, nullptr);
    const int mode_after = std::fegetround();
    // Rounding to nearest comes back before the checks, so that they and their failure messages
    // run in the default mode; the mode Eval left has to be read before this.
    std::fesetround(FE_TONEAREST);
    EXPECT_TRUE(IsReal(short_fraction, 0.1)) << mode;
    EXPECT_TRUE(IsReal(long_fraction, 0.1)) << mode;
    EXPECT_TRUE(IsReal(negative, -2.3)) << mode;
    EXPECT_TRUE(IsReal(with_exponent, 0.1)) << mode;
    EXPECT_TRUE(IsReal(negative_with_exponent, -2.3)) << mode;
    EXPECT_EQ(mode_after, mode) << "the host's rounding mode is left as it was";
  }
}

// Literals beyond the range of a double become an infinity or zero, however many digits
// carry them there; leading zeros count for nothing.
TEST(Tokens, LongLiteralsBeyondTheRangeBecomeInfinityOrZero) {
  // With 400 zeros the digits alone leave the range of a double, about 1.8e308 at the top. The
  // exponent can bring the value back: a point, 400 zeros and a 1 make 1e-401, and e400 turns that
  // into 0.1. Only the value of digits and exponent together may decide between infinity, zero and
  // an ordinary number.
  const std::string zeros(400, '0');
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"1" + zeros, HUGE_VAL},      {"-1" + zeros + ".5", -HUGE_VAL},
      {"0." + zeros + "1", 0.0},    {"-0." + zeros + "1", -0.0},
      {zeros + "1.5", 1.5},         {"0." + zeros + "1e400", 0.1},
      {"1" + zeros + "e-400", 1.0}, {"0." + zeros + "1e-2", 0.0},
      {zeros + "1e400", HUGE_VAL},
  };
  for (const auto& c : cases) {
    const value_t result = Eval(c.text.c_str(), nullptr, nullptr);
    ASSERT_EQ(result.kind, VT_REAL) << c.text;
    // Bits are compared because -0.0 == 0.0 would hide a lost sign.
    EXPECT_EQ(BitsOf(result.rval), BitsOf(c.value)) << c.text;
  }
}

// Short decimals are gathered and converted on the spot, the rest by the full conversion;
// at the edges between the two every literal still reads as the nearest double.
TEST(Tokens, DecimalsAreCorrectlyRoundedOnBothSidesOfTheShortForm) {
  // 9007199254740992 is 2^53, above which not every integer is a double. 9007199254740993 lies
  // halfway between two doubles and goes to the even one, ...992, while ...995 goes up to ...996.
  // 12345678901234567890 still fits 64 unsigned bits, and 99999999999999999999 no longer does.
  for (const char* text :
       {"9007199254740992", "9007199254740993", "9007199254740995", "18014398509481985",
        "1234567890123456789", "12345678901234567890", "99999999999999999999", "900719925474099.3",
        "9007199254740.993", "0.9007199254740993", "0.0000000000000000000001",
        "0.00000000000000000000001", "1.0000000000000000000001", "123456789012345678.9", "4.35",
        "0.3", "2.675", "00000000000000000000001.5"}) {
    const value_t result = Eval(text, nullptr, nullptr);
    ASSERT_EQ(result.kind, VT_REAL) << text;
    EXPECT_EQ(BitsOf(result.rval), BitsOf(std::strtod(text, nullptr))) << text;
  }
}

// Token records byte for byte: kind, text with its NUL, and byte 15.
TEST(Tokens, RecordsHaveTheirDocumentedForm) {
  struct Expected {
    uint8_t kind;
    const char* text;
    int8_t byte15;
  };
  // The minus in "1-2" follows an operand, so it is an operator with 2 in byte 15 and not the sign
  // of the 2; before a name it is the negation, with 1.
  const struct {
    const char* expression;
    std::vector<Expected> tokens;
  } cases[] = {
      {"1-2", {{VT_REAL, nullptr, 0}, {VT_REAL, nullptr, 0}, {0x28, "-", 2}}},
      {"-Abc", {{0x48, "abc", 1}, {0x28, "-", 1}}},
      {"sin(x)", {{0x48, "x", 1}, {0x28, "sin", 1}}},
      {"Foobarbaz(1)", {{VT_REAL, nullptr, 0}, {0x28, "foobar", 1}}},
  };
  for (const auto& c : cases) {
    TokenBuffer buffer;
    CompileException error{};
    ASSERT_TRUE(ParseExpression<Path::kEval>(c.expression, buffer, error)) << c.expression;
    // The loop indexes both lists together, so a difference in length has to stop the test here.
    ASSERT_EQ(buffer.output_size(), c.tokens.size()) << c.expression;
    for (size_t i = 0; i < c.tokens.size(); ++i) {
      const value_t& t = buffer.output()[i];
      EXPECT_EQ(t.kind, c.tokens[i].kind) << c.expression << " token " << i;
      // Numbers carry a null text in the table: for them only the kind is checked.
      if (!c.tokens[i].text) continue;
      EXPECT_STREQ(t.text, c.tokens[i].text) << c.expression << " token " << i;
      EXPECT_EQ(t.arity, c.tokens[i].byte15) << c.expression << " token " << i;
    }
  }
}

bool IsFunctionName(const char* name) { return FindFunction(PackName(name)) != nullptr; }

// A name that begins a longer one, as sin does sinh, must find itself, and a known name with one
// letter more, such as fracs, must find nothing.
TEST(FunctionNames, MatchWholeNamesOnly) {
  EXPECT_TRUE(IsFunctionName("sinh"));
  EXPECT_TRUE(IsFunctionName("sin"));
  EXPECT_TRUE(IsFunctionName("ln"));
  EXPECT_FALSE(IsFunctionName("lo"));
  EXPECT_TRUE(IsFunctionName("frac"));
  EXPECT_FALSE(IsFunctionName("fracs"));
}

// Every function finds its own entry, the one its op indexes.
TEST(FunctionNames, FindTheirOwnEntry) {
  for (const FunctionInfo& function : kFunctions) {
    const FunctionInfo* found = FindFunction(PackName(function.name));
    ASSERT_NE(found, nullptr) << function.name;
    // Addresses are compared, not contents, so the test fails if the table's order departs from
    // the ops that index it, or if two entries with different ops share a packed name.
    EXPECT_EQ(found, &FunctionInfoOf(function.op)) << function.name;
  }
}

}  // namespace
}  // namespace vantrel::testing
