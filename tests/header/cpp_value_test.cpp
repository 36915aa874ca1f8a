// vantrel::Value: the record's kinds, numbers and errors through typed accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>

#include "vantrel.hpp"

namespace {

// Makes records by hand, with the builders and through vantrel::evaluate, and reads them back
// through Value's accessors, its stream output and its conversion to the plain record. Record
// supplies kinds the builders do not give: it builds a real, so that the payload is in place, and
// then overwrites the kind. Tables of cases drive most tests. They fix which part of the payload
// is read when a kind is ambiguous, and what each accessor does on a record that does not suit it.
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
    // The braces turn the kind into an int, as a stream would print a byte-sized kind as a
    // character.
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
  // With both number bits set the full eight bytes count. Read as an integer, the same record
  // gives 0.
  EXPECT_EQ(vantrel::Value(Record(0x06, 2.5)).as_double(), 2.5);
  EXPECT_EQ(vantrel::Value(vantrel_name("x")).as_double(), 0.0);  // a kind of the host's own
}

TEST(CppValue, AsIntegerTruncatesAndWrapsAsFixDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  // The fraction is dropped towards zero and the low 32 bits of the whole number are kept as a
  // signed value. So 4294967297.9 becomes 2^32 + 1 and then 1, and 3000000000.7 becomes 3000000000
  // - 2^32 = -1294967296. From 2^63 on in magnitude, and for infinities and NaN, the answer is 0.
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
  // The order is the reverse of as_double: here the integer bit wins, though the record also
  // counts as a real.
  EXPECT_EQ(vantrel::Value(Record(0x06, 2.5)).as_integer(), 0);  // ival: the low bytes of 2.5
  EXPECT_EQ(vantrel::Value(vantrel_int(-7)).as_integer(), -7);
}

// An error result has no number: reading one throws, with the code and the place.
TEST(CppValue, ReadingAnErrorAsANumberThrows) {
  // Positions count from 0: in "1+" the operand is missed at the end, offset 2, and in "(1]" the
  // wrong bracket is at offset 2. For foo(1) the position is 0 and the message names no place.
  const struct {
    const char* text;
    char code;
    unsigned position;
    const char* what;
  } cases[] = {
      {"1+", '"', 2, "operand expected at position 2"},
      {"(1]", '$', 2, "bracket mismatch at position 2"},
      {"foo(1)", 'B', 0, "cannot apply operation"},
  };
  for (const auto& c : cases) {
    const vantrel::Value error = vantrel::evaluate(c.text);
    // Each accessor needs a pass of its own, since the first throw leaves the try block and a
    // second call there would not be reached.
    for (int reading = 0; reading < 2; ++reading) {
      try {
        if (reading == 0) (void)error.as_double();
        if (reading == 1) (void)error.as_integer();
        ADD_FAILURE() << c.text << ": no exception";
      } catch (const vantrel::ErrorValue& e) {
        EXPECT_EQ(e.code(), c.code) << c.text;
        EXPECT_EQ(e.position(), c.position) << c.text;
        EXPECT_STREQ(e.what(), c.what) << c.text;
      }
    }
  }
  // A kind that merely has the error bit is not an error result.
  EXPECT_NO_THROW((void)vantrel::Value(Record(0x80, 1.0)).as_double());
}

// A number is a Value: floating-point types give reals, integer types of 32 bits at most
// give integers.
TEST(CppValue, NumbersBecomeValues) {
  // The same bytes as the builders make.
  const vantrel::Value real = 2.5;
  const vantrel_value_t real_record = vantrel_real(2.5);
  EXPECT_EQ(std::memcmp(&real.record(), &real_record, sizeof real_record), 0);
  const vantrel::Value integer = -7;
  const vantrel_value_t integer_record = vantrel_int(-7);
  EXPECT_EQ(std::memcmp(&integer.record(), &integer_record, sizeof integer_record), 0);
  EXPECT_TRUE(vantrel::Value(1.5f).is_real());
  // The top bit of the 16 must not be taken for a sign: 65535 stays itself and does not become -1.
  EXPECT_EQ(vantrel::Value(static_cast<std::uint16_t>(65535)).as_integer(), 65535);
  // An int8_t is usually a character type, yet it has to count as a number and keep its sign.
  EXPECT_EQ(vantrel::Value(static_cast<std::int8_t>(-3)).as_integer(), -3);
  EXPECT_EQ(vantrel::Value(std::numeric_limits<std::int32_t>::min()).as_integer(),
            std::numeric_limits<std::int32_t>::min());
}

// A fresh stream for each value means default formatting, so no setting from another case can
// alter the text.
std::string Shown(const vantrel::Value& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(CppValue, StreamsAsItsKindReads) {
  const vantrel_value_t host_kind = Record(0x01, 0.0);
  // One case for each form of output: a real, an integer, an error with and without a position, a
  // name, and a kind that is none of these, shown in hex. The name comes out in lower case because
  // vantrel_name stores it so.
  const struct {
    vantrel::Value value;
    const char* shown;
  } cases[] = {
      {2.5, "2.5"},
      {vantrel::evaluate("0x10"), "16"},
      {vantrel::evaluate("2 * (x + 1]"), "error $ at position 10: bracket mismatch"},
      {vantrel::evaluate("foo(1)"), "error B: cannot apply operation"},
      {vantrel_name("Rate"), "rate"},
      {host_kind, "(kind 0x01)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.value), c.shown);
  // The stream's own format applies to a real.
  std::ostringstream precise;
  // Seventeen digits reveal the nearest double to 0.1; at the default precision it would print as
  // 0.1.
  precise << std::setprecision(17) << vantrel::Value(0.1);
  EXPECT_EQ(precise.str(), "0.10000000000000001");
}

TEST(CppValue, ErrorsCarryCodePositionAndWords) {
  const vantrel::Value error = vantrel::evaluate("2 * (x + 1]");
  EXPECT_EQ(error.error_code(), VANTREL_ERROR_BRACKET_MISMATCH);
  EXPECT_EQ(error.error_position(), 10u);
  EXPECT_STREQ(error.error_text(), "bracket mismatch");
  // The $ stands at offset 300, but the position reported is 300 - 256 = 44. Beyond 255 it wraps,
  // so it cannot be used alone to find the place in a long text.
  const vantrel::Value late = vantrel::evaluate(std::string(300, ' ') + "$");
  EXPECT_EQ(late.error_position(), 44u);
  EXPECT_STREQ(vantrel::evaluate("foo(1)").error_text(), "cannot apply operation");
}

TEST(CppValue, ANumberHasNoError) {
  const vantrel::Value number = vantrel::evaluate("0x10");
  // The error accessors may be called without testing is_error first: on a number they give
  // neutral answers, and the text is an empty string, not null. The number accessors differ, as
  // they throw on an error.
  EXPECT_EQ(number.error_code(), '\0');
  EXPECT_EQ(number.error_position(), 0u);
  EXPECT_STREQ(number.error_text(), "");
}

TEST(CppValue, ConvertsToAndFromTheRecord) {
  const vantrel_value_t record = vantrel_real(1.5);
  const vantrel::Value value = record;
  // Both directions are implicit, so a Value can be handed to code that expects the plain record.
  // Comparing the bytes shows that the round trip changes nothing, unused bytes included.
  const vantrel_value_t back = value;
  EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
  EXPECT_EQ(std::memcmp(&value.record(), &record, sizeof record), 0);
}

}  // namespace
