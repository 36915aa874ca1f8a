// The record builders: the records a lookup answers, every byte set, the same in C and
// C++, and taken by Eval as the values they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "vantrel.h"

extern "C" {
vantrel_value_t c99_int(int32_t i);
vantrel_value_t c99_real(double r);
vantrel_value_t c99_name(const char* name);
const char* c99_error_text(int code);
int c99_short_names(void);
vantrel_value_t c11_int(int32_t i);
vantrel_value_t c11_real(double r);
vantrel_value_t c11_name(const char* name);
const char* c11_error_text(int code);
int c11_short_names(void);
}

namespace {

// The 16 bytes a record must have, from kind and an 8-byte payload.
vantrel_value_t Expected(uint8_t kind, const void* payload, std::size_t size) {
  vantrel_value_t v;
  std::memset(&v, 0, sizeof v);
  v.kind = kind;
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, payload, size);
  return v;
}

::testing::AssertionResult SameBytes(const vantrel_value_t& a, const vantrel_value_t& b) {
  if (std::memcmp(&a, &b, sizeof a) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the records differ";
}

TEST(Builders, IntegersFillEveryByte) {
  for (const int32_t i : {0, 1, -1, 2147483647, -2147483647 - 1}) {
    const vantrel_value_t expected = Expected(VANTREL_VT_INT, &i, sizeof i);
    EXPECT_TRUE(SameBytes(vantrel_int(i), expected)) << i;
    EXPECT_TRUE(SameBytes(c99_int(i), expected)) << i;
    EXPECT_TRUE(SameBytes(c11_int(i), expected)) << i;
  }
}

TEST(Builders, RealsFillEveryByte) {
  for (const double r : {0.0, -0.0, 2.5, -1e300, HUGE_VAL, std::nan("")}) {
    const vantrel_value_t expected = Expected(VANTREL_VT_REAL, &r, sizeof r);
    EXPECT_TRUE(SameBytes(vantrel_real(r), expected)) << r;
    EXPECT_TRUE(SameBytes(c99_real(r), expected)) << r;
    EXPECT_TRUE(SameBytes(c11_real(r), expected)) << r;
  }
}

struct NameCase {
  const char* given;
  const char kept[8];  // the eight payload bytes
};

TEST(Builders, NamesAreKeptAsTheLibraryKeepsThem) {
  const NameCase cases[] = {
      {"x", "x"}, {"Counter1", "counte"}, {"ABCDEF", "abcdef"}, {"a_b9", "a_b9"}, {"$deg", "$deg"},
      {"", ""},   {nullptr, ""},
  };
  for (const NameCase& c : cases) {
    const vantrel_value_t expected = Expected(VANTREL_VT_KIND_NAME, c.kept, 8);
    const std::string shown = c.given ? c.given : "(null)";
    EXPECT_TRUE(SameBytes(vantrel_name(c.given), expected)) << shown;
    EXPECT_TRUE(SameBytes(c99_name(c.given), expected)) << shown;
    EXPECT_TRUE(SameBytes(c11_name(c.given), expected)) << shown;
  }
}

// A lookup that answers from the builders: "a" is an alias of "Target", which the
// library asks for as "target".
vantrel_value_t VANTREL_CALLBACK BuilderLookup(const char* name) {
  const std::string n = name;
  if (n == "a") return vantrel_name("Target");
  if (n == "target") return vantrel_real(2.5);
  if (n == "i") return vantrel_int(7);
  if (n == "$deg") return vantrel_int(1);
  return vantrel_name("a");  // every other name leads to "a"
}

TEST(Builders, EvalTakesTheirRecordsAsTheValuesTheyStandFor) {
  EXPECT_EQ(Eval("a*2", BuilderLookup, nullptr).rval, 5.0);
  const vantrel_value_t integer = Eval("i", BuilderLookup, nullptr);
  EXPECT_EQ(integer.kind, VANTREL_VT_INT);
  EXPECT_EQ(integer.ival, 7);
  EXPECT_EQ(Eval("zz+i", BuilderLookup, nullptr).rval, 9.5);
  EXPECT_EQ(Eval("asin 1", BuilderLookup, nullptr).rval, 90.0);
}

TEST(Builders, TheCHeaderAgreesOnNamesAndTexts) {
  EXPECT_EQ(c99_short_names(), 1);
  EXPECT_EQ(c11_short_names(), 1);
  for (const char code : {'!', '"', '#', '$', '%', 'A', 'B', 'Z'}) {
    EXPECT_STREQ(c99_error_text(code), vantrel_error_text(code));
    EXPECT_STREQ(c11_error_text(code), vantrel_error_text(code));
  }
}

}  // namespace
