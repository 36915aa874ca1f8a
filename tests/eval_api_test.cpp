// The entry point: what Eval returns, writes and calls, on the normal and error paths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "api/pipeline.h"
#include "support/counting_callbacks.h"
#include "support/recording_host.h"

namespace vantrel::testing {
namespace {

// Drives Eval as a host would, mostly through a RecordingHost that answers names and keeps the
// order of the calls. The tests follow a text through its stages: errors in the text are found
// before a callback runs, evaluation then asks for names and makes assignments, and a name left at
// the end is resolved last. One test calls RunPipelineInto directly, because the bytes it must
// leave alone can be seen only in a record the caller owns. The last tests cover exceptions out of
// callbacks and very deep nesting.
TEST(Eval, NullExpressionIsOperandExpectedAtZeroWithoutCallbacks) {
  // The counter is shared by the counting callbacks, so it is set to zero before the call under
  // test.
  callback_calls = 0;
  EXPECT_TRUE(IsError(Eval(nullptr, CountingLookup, CountingAssign), '"', 0));
  EXPECT_EQ(callback_calls, 0);
}

TEST(Eval, EmptyAndBlankTextsWantAnOperandAtTheirEnd) {
  EXPECT_TRUE(IsError(Eval("", nullptr, nullptr), '"', 0));
  EXPECT_TRUE(IsError(Eval("   ", nullptr, nullptr), '"', 3));
  // The position is one byte: 300 - 256 = 44.
  EXPECT_TRUE(IsError(Eval(std::string(300, ' ').c_str(), nullptr, nullptr), '"', 44));
}

TEST(Eval, ErrorPositionsAreOffsetsFromTheWholeTextModulo256) {
  // The first plus is the addition and the other 297 are prefix signs, so the sum is still 1 + 1.
  const std::string sum = "1" + std::string(298, '+') + "1";  // unary pluses are skipped
  EXPECT_TRUE(IsReal(Eval(sum.c_str(), nullptr, nullptr), 2.0));
  std::string text = "(" + std::string(298, ' ') + "1$";  // '$' at offset 300
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '!', 44));
  // 511 and 512 stand on both sides of the wrap: the first is reported as 255, the second as 0,
  // the same as an error at the start.
  text = std::string(511, ' ') + "*";
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '"', 255));
  text = std::string(512, ' ') + "*";
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), '"', 0));
  // Evaluation errors carry 0 wherever they arise.
  text = std::string(300, ' ') + "foo(1)";
  EXPECT_TRUE(IsError(Eval(text.c_str(), nullptr, nullptr), 'B', 0));
}

TEST(Eval, NumbersComeBackWithTheirKind) {
  EXPECT_TRUE(IsReal(Eval("2", nullptr, nullptr), 2.0));
  EXPECT_TRUE(IsInteger(Eval("0x10", nullptr, nullptr), 16));
}

TEST(Eval, NullCallbacksAreTheDefaults) {
  EXPECT_TRUE(IsInteger(Eval("x", nullptr, nullptr), 0));
  EXPECT_TRUE(IsReal(Eval("x=5", nullptr, nullptr), 5.0));
  EXPECT_TRUE(IsInteger(Eval("y=x", nullptr, nullptr), 0));
}

TEST(Eval, AFinalNameIsResolvedThroughItsChain) {
  RecordingHost host;
  host.Set("x", Name("y")).Set("y", Real(2.5));
  EXPECT_TRUE(IsReal(host.Eval("x"), 2.5));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"x", "y"}));
}

TEST(Eval, AFinalNameAnsweredByAnyNonNameComesBackUnchanged) {
  RecordingHost host;
  // A kind that is no name ends the chain, and both kind and payload must come back as the host
  // gave them, also through a bracket and the link from b to o.
  value_t odd{};
  odd.kind = 0x30;
  odd.rval = 1.25;
  host.Set("e", Error('#', 7)).Set("o", odd).Set("b", Name("o"));
  EXPECT_TRUE(IsError(host.Eval("e"), '#', 7));
  const value_t result = host.Eval("(b)");
  EXPECT_EQ(result.kind, 0x30);
  EXPECT_EQ(BitsOf(result.rval), BitsOf(1.25));
}

// An answer with the name bits and a number bit as well: the conversions read it as the
// number, the final result and the right operand of '=' follow it as a name.
TEST(Eval, AnAnswerThatIsBothNumberAndNameIsANumberToArithmeticAndANameAtTheEnd) {
  RecordingHost host;
  value_t both = Name("y");
  both.kind = VT_KIND_NAME | VT_REAL;
  host.Set("x", both).Set("y", Real(2.5));
  // The payload is shared, so the expected number is whatever the bytes of the name "y" read as
  // when taken as a double.
  EXPECT_TRUE(IsReal(host.Eval("x*1"), both.rval));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"x"}));
  host.lookups.clear();
  EXPECT_TRUE(IsReal(host.Eval("x"), 2.5));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"x", "y"}));
  host.lookups.clear();
  // The left side of the assignment is not looked up: z is missing from the recorded names.
  EXPECT_TRUE(IsReal(host.Eval("z=x"), 2.5));
  EXPECT_EQ(host.lookups, (std::vector<std::string>{"x", "y"}));
}

// The same answer as a later link of a chain: every link is read by the conversion's rule.
struct ChainCase {
  const char* expression;
  std::vector<std::string> lookups;
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class ChainEndingInNumberAndNameBits : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainEndingInNumberAndNameBits, AsksTheHostInOrder) {
  RecordingHost host;
  // The low payload bytes 0x71 and 0x39 spell "q9" when read as a name, and the same bytes are
  // part of the number. A lookup of q9 therefore shows that a record was followed as a name.
  host.Set("z", Name("y")).Set("y", Record(0x4A, 0x3971)).Set("t", Name("u")).Set("u", Name("v"));
  host.Set("v", Record(0x4C, 0x4004000000003971)).Set("q9", Real(99.0)).Set("$deg", Name("z"));
  host.Eval(GetParam().expression);
  EXPECT_EQ(host.lookups, GetParam().lookups);
}

// Arithmetic stops at the first record with a number bit, so "z*1" asks for z and y; the final
// result goes one link further, so "z" asks for q9 too. "sin 0" reads its mode by the arithmetic
// rule.
INSTANTIATE_TEST_SUITE_P(
    Table, ChainEndingInNumberAndNameBits,
    ::testing::Values(ChainCase{"z*1", {"z", "y"}}, ChainCase{"z\\1", {"z", "y"}},
                      ChainCase{"-t", {"t", "u", "v"}}, ChainCase{"int t", {"t", "u", "v"}},
                      ChainCase{"sin 0", {"$deg", "z", "y"}}, ChainCase{"z", {"z", "y", "q9"}},
                      ChainCase{"a=t", {"t", "u", "v", "q9"}}));

TEST(Eval, ADegreeAnswerChainEndingInNumberAndNameBitsIsReadAsItsInteger) {
  RecordingHost host;
  // q9 answers 0, so following d as a name would end in radians; a result of 1.0 proves that its
  // integer was used.
  host.Set("$deg", Name("d")).Set("d", Record(0x4A, 0x3971)).Set("q9", Integer(0));
  EXPECT_TRUE(IsReal(host.Eval("sin 90"), 1.0));  // degrees: ival 14705 is not zero
  host.Set("d", Record(0x4C, 0x3971));            // rval is a subnormal: truncates to 0
  EXPECT_TRUE(IsReal(host.Eval("sin 90"), std::sin(90.0)));
}

TEST(Eval, AssignmentsBeforeAnErrorStayMade) {
  RecordingHost host;
  // The assignment runs as soon as its operator is applied; foo fails later, when it is applied
  // itself, and nothing is rolled back.
  EXPECT_TRUE(IsError(host.Eval("(x=1)+foo(2)"), 'B', 0));
  ASSERT_EQ(host.assignments.size(), 1u);
  EXPECT_EQ(host.assignments[0].name, "x");
  EXPECT_TRUE(IsReal(host.assignments[0].value, 1.0));
}

TEST(Eval, TextErrorsComeBeforeAnyCallback) {
  RecordingHost host;
  EXPECT_TRUE(IsError(host.Eval("x=y+1)"), '$', 5));
  EXPECT_TRUE(host.calls.empty());
}

// Only kind and the payload are written: the host's reserved bytes stay as they were.
TEST(RunPipelineInto, KeepsTheReservedBytesOfTheHostsRecord) {
  // One expression for each way out: a real, an integer, an error in the text, an error in
  // evaluation and a name resolved at the end.
  for (const char* expression : {"2+3", "0x10", "(1+2]", "foo(1)", "x"}) {
    value_t record;
    // The pattern is not zero, so that clearing the reserved bytes would be noticed as well.
    std::memset(&record, 0xA5, sizeof record);
    RunPipelineInto(&record, expression, nullptr, nullptr);
    for (int i = 1; i < 8; ++i)
      EXPECT_EQ(record.reserved[i - 1], 0xA5) << expression << " byte " << i;
    EXPECT_NE(record.kind, 0xA5) << expression;
  }
}

TEST(Eval, TheLinuxRecordComesBackWithZeroReservedBytes) {
  const value_t result = Eval("1", nullptr, nullptr);
  for (uint8_t byte : result.reserved) EXPECT_EQ(byte, 0);
}

// An exception thrown by a callback leaves Eval unchanged, and the library stays usable.
value_t VANTREL_CALLBACK ThrowingLookup(const char* name) { throw std::runtime_error(name); }
void VANTREL_CALLBACK ThrowingAssign(const char* name, value_t) { throw std::out_of_range(name); }

TEST(Eval, CallbackExceptionsPassThroughUnchanged) {
  try {
    Eval("1+abc*2", ThrowingLookup, nullptr);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The runtime_error holds its own copy of the name, so the text can still be compared after
    // Eval has been left.
    EXPECT_STREQ(e.what(), "abc");
  }
  EXPECT_THROW(Eval("v=3", nullptr, ThrowingAssign), std::out_of_range);
  // Through the heap path of a long text as well.
  const std::string long_text = std::string(10000, '(') + "q" + std::string(10000, ')');
  EXPECT_THROW(Eval(long_text.c_str(), ThrowingLookup, nullptr), std::runtime_error);
  EXPECT_TRUE(IsReal(Eval("1+2", nullptr, nullptr), 3.0));
}

TEST(Eval, DeepNestingCostsNoMachineStack) {
  const std::string text = std::string(1000000, '(') + "1" + std::string(1000000, ')');
  EXPECT_TRUE(IsReal(Eval(text.c_str(), nullptr, nullptr), 1.0));
  std::string mixed;
  // Each round adds one negation and three levels, 900000 levels in the end. The 300000 negations
  // are an even number, so the 2 keeps its sign.
  for (int i = 0; i < 300000; ++i) mixed += "-[{(";
  mixed += "2";
  for (int i = 0; i < 300000; ++i) mixed += ")}]";
  EXPECT_TRUE(IsReal(Eval(mixed.c_str(), nullptr, nullptr), 2.0));
  const std::string unclosed = std::string(1000000, '(') + "1";
  // The unclosed bracket is reported at the text's end, offset 1000001, which is 65 modulo 256.
  EXPECT_TRUE(IsError(Eval(unclosed.c_str(), nullptr, nullptr), '$', uint8_t(1000001)));
}

}  // namespace
}  // namespace vantrel::testing
