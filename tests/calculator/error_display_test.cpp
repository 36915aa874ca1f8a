// How an error result is shown: the expression, a caret under the error position and
// the error code in words, all on standard error; the exit status is then 1.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

// Pins down the exact text shown for a failing expression, mostly by comparing the whole of
// standard error. The table cases pair an expression with its display and run through
// ErrorDisplay; the long ones build their text with SumEndingInPlus, which puts the error at an
// offset equal to the length. Positions from the evaluator are known only modulo 256, so from 256
// characters on the display marks more than one candidate, whereas a cause the calculator finds in
// the text keeps its exact position. The last tests check the exit status over several
// expressions.
struct DisplayCase {
  std::string expression;
  std::string display;  // what standard error shows
};

class ErrorDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(ErrorDisplay, ShowsTheExpressionCaretAndCodeInWords) {
  const Outcome outcome = RunCalculator({GetParam().expression});
  // The whole text is compared, so the number of blanks before the caret and the final line end
  // count too.
  EXPECT_EQ(outcome.err, GetParam().display);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.exit_status, 1);
}

// The caret line has as many blanks as the position says. An operand missing at the end is marked
// one past the last character: "1+" has length 2 and its caret at position 2. The empty expression
// gives an empty first line and a caret at position 0.
INSTANTIATE_TEST_SUITE_P(
    EachCode, ErrorDisplay,
    ::testing::Values(DisplayCase{"a$b", "a$b\n ^\nerror: unexpected character at position 1\n"},
                      DisplayCase{"1+", "1+\n  ^\nerror: operand expected at position 2\n"},
                      DisplayCase{"", "\n^\nerror: operand expected at position 0\n"},
                      DisplayCase{"2 3", "2 3\n  ^\nerror: operator expected at position 2\n"},
                      DisplayCase{"(1+2]", "(1+2]\n    ^\nerror: bracket mismatch at position 4\n"},
                      DisplayCase{"(1+2", "(1+2\n    ^\nerror: bracket mismatch at position 4\n"},
                      DisplayCase{"0xg", "0xg\n  ^\nerror: malformed number at position 2\n"},
                      // The evaluator's codes carry no position: the calculator finds their cause.
                      DisplayCase{"- -pi",
                                  "- -pi\n^\nerror: too few operands for \"-\" at position 0;"
                                  " put what follows it in brackets\n"},
                      DisplayCase{"foo(2)",
                                  "foo(2)\n^\nerror: unknown function \"foo\" at position 0\n"}));

// Too few operands (A) and cannot apply operation (B) come from the evaluator at position
// 0; the caret stands under the cause that the calculator finds in the text.
INSTANTIATE_TEST_SUITE_P(
    EvaluatorCodes, ErrorDisplay,
    ::testing::Values(
        DisplayCase{
            "sqrt(4) + foo(2)",
            "sqrt(4) + foo(2)\n          ^\nerror: unknown function \"foo\" at position 10\n"},
        DisplayCase{"2*(1+Sinus (3))",
                    "2*(1+Sinus (3))\n     ^\nerror: unknown function \"Sinus\" at position 5\n"},
        DisplayCase{"2(f(1))", "2(f(1))\n  ^\nerror: unknown function \"f\" at position 2\n"},
        DisplayCase{"{ abs abs 2}*2",
                    "{ abs abs 2}*2\n  ^\nerror: too few operands for \"abs\""
                    " at position 2; put what follows it in brackets\n"},
        DisplayCase{"sin -(1)",
                    "sin -(1)\n^\nerror: too few operands for \"sin\" at position 0;"
                    " put what follows it in brackets\n"},
        DisplayCase{"-sqrt -(4)",
                    "-sqrt -(4)\n ^\nerror: too few operands for \"sqrt\" at"
                    " position 1; put what follows it in brackets\n"},
        DisplayCase{"2=3",
                    "2=3\n ^\nerror: \"=\" without a variable name on its left at position 1\n"},
        DisplayCase{
            "1+2=3",
            "1+2=3\n   ^\nerror: \"=\" without a variable name on its left at position 3\n"},
        // '=' groups from the left: (a=1)=2 assigns to a value.
        DisplayCase{
            "a=1=2",
            "a=1=2\n   ^\nerror: \"=\" without a variable name on its left at position 3\n"},
        DisplayCase{
            "x=(2=3)",
            "x=(2=3)\n    ^\nerror: \"=\" without a variable name on its left at position 4\n"}));

// Brackets round a bare name leave it a name, unlike the value in "1+2=3". The last argument reads
// c back to show that the assignment inside the brackets took effect, besides handing its value 2
// to b.
TEST(EvaluatorErrorDisplay, BracketsAroundANameStillAssign) {
  EXPECT_EQ(RunCalculator({"(a)=3", "a", "b=(c=2)", "c"}).out, "3\n3\n2\n2\n");
}

// "1+1+...+1+": an operand is expected at the very end, offset length.
std::string SumEndingInPlus(std::size_t length) {
  // Each "+1" adds two characters and the final plus one, so the start must make up the parity.
  // For 255 it is "11", which grows to 254 characters before the plus; for 256 it is "1", which
  // grows to 255. The length must be at least 2, as the shortest result is "1+".
  std::string text = length % 2 ? "11" : "1";
  while (text.size() + 1 < length) text += "+1";
  text += "+";
  return text;
}

// The error offset equals the length, and 255 is the last one that comes through the modulo
// unchanged, so there is one caret and no note.
TEST(LongTextErrorDisplay, ShortOfTheLimitHasNoNote) {
  const std::string text = SumEndingInPlus(255);
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(RunCalculator({text}).err,
            text + "\n" + std::string(255, ' ') + "^\nerror: operand expected at position 255\n");
}

TEST(LongTextErrorDisplay, SaysThePositionCountsModulo256AndMarksEveryCandidate) {
  const std::string text = SumEndingInPlus(301);
  ASSERT_EQ(text.size(), 301u);  // the error is at offset 301, reported as 45
  // 301 - 256 = 45, so offsets 45 and 301 are both reported as 45. The first caret takes column
  // 45, and 255 blanks after it put the second at 45 + 1 + 255 = 301.
  const std::string carets = std::string(45, ' ') + "^" + std::string(255, ' ') + "^";
  EXPECT_EQ(RunCalculator({text}).err, text + "\n" + carets +
                                           "\nerror: operand expected at position 45"
                                           " (counted modulo 256 in a text of 301 characters)\n");
}

// The name starts at offset 300, which modulo 256 would be 44. As the calculator finds this cause
// by reading the text, it reports 300, with one caret and no note.
TEST(LongTextErrorDisplay, CauseFoundInTheTextHasItsExactPosition) {
  const std::string text = SumEndingInPlus(300) + "foo(1)";
  ASSERT_EQ(text.size(), 306u);
  EXPECT_EQ(RunCalculator({text}).err, text + "\n" + std::string(300, ' ') +
                                           "^\nerror: unknown function \"foo\" at position 300\n");
}

TEST(LongTextErrorDisplay, CauseIsFoundUnderBracketsNestedDeeperThanAMachineStackGoes) {
  const std::size_t depth = 200000;
  const std::string text = std::string(depth, '(') + "foo(1)" + std::string(depth, ')');
  const Outcome outcome = RunCalculator({}, text + "\n");
  // Only the end is compared, and a failure prints just the last 200 characters. The std::min
  // there keeps the start of the substring from wrapping below zero when the error text is shorter
  // than that.
  EXPECT_TRUE(outcome.err.ends_with(std::string(depth, ' ') +
                                    "^\nline 1: unknown function \"foo\" at position 200000\n"))
      << outcome.err.substr(outcome.err.size() - std::min<std::size_t>(outcome.err.size(), 200));
  EXPECT_EQ(outcome.exit_status, 1);
}

// The shortest text whose end offset wraps: 256 is reported as 0. The candidates are 0 and 256, so
// the line begins with a caret, and 255 blanks lead to the second one.
TEST(LongTextErrorDisplay, NoteStartsAtTwoHundredAndFiftySixCharacters) {
  const std::string text = SumEndingInPlus(256);
  ASSERT_EQ(text.size(), 256u);
  const Outcome outcome = RunCalculator({text});
  EXPECT_NE(outcome.err.find("\n^" + std::string(255, ' ') + "^\n"), std::string::npos);
  EXPECT_NE(outcome.err.find("at position 0 (counted modulo 256 in a text of 256 characters)"),
            std::string::npos);
}

// The failure stands in the middle, so the 3 shows that evaluation went on, and the status shows
// that a later success does not clear the error.
TEST(ErrorExitStatus, IsOneWhenAnyExpressionFailsAndTheOthersStillRun) {
  const Outcome outcome = RunCalculator({"1", "(2", "3"});
  EXPECT_EQ(outcome.out, "1\n3\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

TEST(ErrorExitStatus, IsZeroWhenEveryExpressionEvaluated) {
  EXPECT_EQ(RunCalculator({"1", "2"}).exit_status, 0);
}

}  // namespace
}  // namespace vantrel::testing
