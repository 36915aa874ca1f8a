// The names of the C header: every flag, error code and type under its prefix, and the
// short names of the first version meaning the same.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "vantrel.h"

namespace {

static_assert(std::is_same_v<value_t, vantrel_value_t>);
static_assert(std::is_same_v<lookup_t, vantrel_lookup_t>);
static_assert(std::is_same_v<assign_t, vantrel_assign_t>);

struct Flag {
  int prefixed;
  int short_name;
  int value;
};

TEST(HeaderNames, ShortFlagsAreThePrefixedOnes) {
  const Flag flags[] = {
      {VANTREL_VT_INT, VT_INT, 0x02},
      {VANTREL_VT_REAL, VT_REAL, 0x04},
      {VANTREL_VT_TEXT, VT_TEXT, 0x08},
      {VANTREL_VT_OP, VT_OP, 0x20},
      {VANTREL_VT_NAME, VT_NAME, 0x40},
      {VANTREL_VT_ERROR, VT_ERROR, 0x80},
      {VANTREL_VT_KIND_TOKEN, VT_KIND_TOKEN, 0x28},
      {VANTREL_VT_KIND_NAME, VT_KIND_NAME, 0x48},
      {VANTREL_VT_KIND_ERROR, VT_KIND_ERROR, 0x88},
  };
  for (const Flag& flag : flags) {
    EXPECT_EQ(flag.prefixed, flag.value);
    EXPECT_EQ(flag.short_name, flag.value);
  }
}

// Callbacks written with the short names and with the prefixed ones are the same type.
value_t VANTREL_CALLBACK ShortLookup(const char*) {
  value_t v{};
  v.kind = VT_INT;
  v.ival = 5;
  return v;
}
vantrel_value_t VANTREL_CALLBACK PrefixedLookup(const char* name) { return ShortLookup(name); }

TEST(HeaderNames, EvalTakesCallbacksOfEitherSpelling) {
  const lookup_t short_lookup = PrefixedLookup;
  const vantrel_lookup_t prefixed_lookup = ShortLookup;
  EXPECT_EQ(Eval("x*2", short_lookup, nullptr).rval, 10.0);
  EXPECT_EQ(Eval("x*3", prefixed_lookup, nullptr).rval, 15.0);
}

struct ErrorCase {
  const char* expression;
  int code;
  unsigned position;
};

TEST(HeaderNames, ErrorCodeConstantsAreTheCodesEvalReturns) {
  const ErrorCase cases[] = {
      {"1 + $", VANTREL_ERROR_UNEXPECTED_CHARACTER, 4},
      {"1 +", VANTREL_ERROR_OPERAND_EXPECTED, 3},
      {"1 2", VANTREL_ERROR_OPERATOR_EXPECTED, 2},
      {"(1+2]", VANTREL_ERROR_BRACKET_MISMATCH, 4},
      {"1+0xg", VANTREL_ERROR_MALFORMED_NUMBER, 4},
      {"- -x", VANTREL_ERROR_TOO_FEW_OPERANDS, 0},
      {"foo(1)", VANTREL_ERROR_CANNOT_APPLY, 0},
  };
  const char* const codes = "!\"#$%AB";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const ErrorCase& c = cases[i];
    const vantrel_value_t result = Eval(c.expression, nullptr, nullptr);
    EXPECT_EQ(result.kind, VANTREL_VT_KIND_ERROR) << c.expression;
    EXPECT_EQ(result.code, c.code) << c.expression;
    EXPECT_EQ(result.position, c.position) << c.expression;
    EXPECT_EQ(c.code, codes[i]);
  }
}

// No text makes Eval run out of memory in an ordinary process; the hostile-input tests
// make allocations fail and see this code.
TEST(HeaderNames, OutOfMemoryConstantIsItsCode) { EXPECT_EQ(VANTREL_ERROR_OUT_OF_MEMORY, '&'); }

}  // namespace
