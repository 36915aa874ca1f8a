// vantrel::Value: the record's kinds, numbers and errors through typed accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "vantrel.hpp"

namespace {

vantrel_value_t Record(uint8_t kind, double payload) {
  vantrel_value_t v = vantrel_real(payload);
  v.kind = kind;
  return v;
}

TEST(CppValue, KindsAreReadAsTheLibraryReadsThem) {
  struct Case {
    vantrel::Value value;
    bool error, real, integer;
  };
  const Case cases[] = {
      {vantrel_int(3), false, false, true},
      {vantrel_real(2.5), false, true, false},
      {vantrel::evaluate("(1"), true, false, false},
      {Record(0x06, 2.5), false, true, true},    // both number bits, as a host may answer
      {Record(0x80, 1.0), false, false, false},  // only the whole kind byte 0x88 is an error
      {vantrel_name("x"), false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.is_error(), c.error) << int{c.value.kind()};
    EXPECT_EQ(c.value.is_real(), c.real) << int{c.value.kind()};
    EXPECT_EQ(c.value.is_integer(), c.integer) << int{c.value.kind()};
  }
  EXPECT_TRUE(vantrel::Value().is_integer());  // a record without contents is the integer 0
  EXPECT_EQ(vantrel::Value().as_integer(), 0);
}

TEST(CppValue, AsDoubleReadsARealFirst) {
  EXPECT_EQ(vantrel::Value(vantrel_int(-5)).as_double(), -5.0);
  EXPECT_EQ(vantrel::Value(vantrel_real(2.5)).as_double(), 2.5);
  EXPECT_EQ(vantrel::Value(Record(0x06, 2.5)).as_double(), 2.5);
  EXPECT_EQ(vantrel::evaluate("1+").as_double(), 0.0);
  EXPECT_EQ(vantrel::Value(vantrel_name("x")).as_double(), 0.0);
}

TEST(CppValue, AsIntegerTruncatesAndWrapsAsFixDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double real;
    int32_t integer;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483647.0, 2147483647},
      {2147483648.0, -2147483647 - 1},
      {4294967297.9, 1},
      {1e10, 1410065408},
      {3000000000.7, -1294967296},
      {9.2233720368547748e18, -1024},  // 2^63 - 1024
      {9223372036854775808.0, 0},
      {-9223372036854775808.0, 0},
      {1e300, 0},
      {inf, 0},
      {-inf, 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::Value(vantrel_real(c.real)).as_integer(), c.integer) << c.real;
    // fix is the library's own conversion: the two agree
    const vantrel::Value fixed =
        vantrel::evaluate("fix x", [&](const char*) { return vantrel_real(c.real); });
    EXPECT_EQ(fixed.as_integer(), c.integer) << c.real;
  }
  EXPECT_EQ(vantrel::Value(Record(0x06, 2.5)).as_integer(), 0);  // ival: the low bytes of 2.5
  EXPECT_EQ(vantrel::Value(vantrel_int(-7)).as_integer(), -7);
  EXPECT_EQ(vantrel::evaluate("1+").as_integer(), 0);
}

TEST(CppValue, ErrorsCarryCodePositionAndWords) {
  const vantrel::Value error = vantrel::evaluate("2 * (x + 1]");
  EXPECT_EQ(error.error_code(), VANTREL_ERROR_BRACKET_MISMATCH);
  EXPECT_EQ(error.error_position(), 10u);
  EXPECT_STREQ(error.error_text(), "bracket mismatch");
  const vantrel::Value late = vantrel::evaluate(std::string(300, ' ') + "$");
  EXPECT_EQ(late.error_position(), 44u);
  EXPECT_STREQ(vantrel::evaluate("foo(1)").error_text(), "cannot apply operation");
}

TEST(CppValue, ANumberHasNoError) {
  const vantrel::Value number = vantrel::evaluate("0x10");
  EXPECT_EQ(number.error_code(), '\0');
  EXPECT_EQ(number.error_position(), 0u);
  EXPECT_STREQ(number.error_text(), "");
}

TEST(CppValue, ConvertsToAndFromTheRecord) {
  const vantrel_value_t record = vantrel_real(1.5);
  const vantrel::Value value = record;
  const vantrel_value_t back = value;
  EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
  EXPECT_EQ(std::memcmp(&value.record(), &record, sizeof record), 0);
}

}  // namespace
