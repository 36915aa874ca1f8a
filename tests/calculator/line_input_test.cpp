// Without expression arguments the calculator reads standard input line by line; lines
// that start with ':' are commands, '#' starts a comment, and errors name their line.
#include <gtest/gtest.h>

#include <csignal>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

// Feeds text to the calculator's standard input and checks what it prints, how errors name their
// line and which status the run ends with. Variables, settings and an earlier error carry over
// from line to line within one run, so the order of lines in an input matters; separate runs share
// nothing. Comments, commands and the bare words help, quit and exit are also tried as arguments,
// where some of the rules differ.
TEST(StandardInput, EachLineIsAnExpressionSharingTheVariables) {
  const Outcome outcome = RunCalculator({}, "x=2\nx*3\n");
  EXPECT_EQ(outcome.out, "2\n6\n");  // and no prompt
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(StandardInput, LastLineNeedsNoLineEnd) { EXPECT_EQ(RunCalculator({}, "1\n2").out, "1\n2\n"); }

TEST(StandardInput, BlankLinesArePassedOver) {
  const Outcome outcome = RunCalculator({}, "1\n\n   \n2\n");
  EXPECT_EQ(outcome.out, "1\n2\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

// A carriage return left on the line would be an unexpected character to the evaluator, so it must
// go before the expression is read.
TEST(StandardInput, WindowsLineEndsAreAccepted) {
  EXPECT_EQ(RunCalculator({}, "1+1\r\n2*2\r\n").out, "2\n4\n");
}

TEST(StandardInput, EmptyInputSucceedsSilently) {
  const Outcome outcome = RunCalculator({}, "");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(StandardInput, ErrorShowsTheLineAndReadingGoesOn) {
  const Outcome outcome = RunCalculator({}, " (1\n2\n");
  EXPECT_EQ(outcome.out, "2\n");
  // The line is shown with its leading blank, and the position counts that blank: " (1" has three
  // characters, so the missing bracket is reported at 3.
  EXPECT_EQ(outcome.err, " (1\n   ^\nline 1: bracket mismatch at position 3\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

TEST(StandardInput, ErrorsNameTheirLineCountingEveryLine) {
  const Outcome outcome = RunCalculator({}, "x=1\n(2\n\n# note\n:digits 3\nx+1\n- -x\nx=\n");
  EXPECT_EQ(outcome.out, "1\n2\n");
  EXPECT_EQ(outcome.err,
            "(2\n  ^\nline 2: bracket mismatch at position 2\n"
            "- -x\n^\nline 7: too few operands for \"-\" at position 0;"
            " put what follows it in brackets\n"
            "x=\n  ^\nline 8: operand expected at position 2\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

TEST(StandardInput, ErrorsInArgumentsNameNoLine) {
  EXPECT_EQ(RunCalculator({"1", "(2"}).err, "(2\n  ^\nerror: bracket mismatch at position 2\n");
}

TEST(Comments, RunFromTheHashToTheEndOfTheLine) {
  const Outcome outcome =
      RunCalculator({}, "# rates for 2027\nrate=0.25 # a quarter\n  # indented\nrate*4#\n");
  EXPECT_EQ(outcome.out, "0.25\n1\n");  // a line of only a comment prints nothing
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Comments, FollowCommandsToo) {
  EXPECT_EQ(RunCalculator({}, ":deg # degrees from here\nasin 1\n:vars # all\n").out,
            "90\nans = 90\ne = 2.71828182845905\npi = 3.14159265358979\n");
}

TEST(Comments, StandInArguments) {
  // An argument that holds only a comment is passed over and the status stays 0, whereas an empty
  // argument is an error, as the error display cases show.
  const Outcome outcome = RunCalculator({"2*3 # six", "# nothing at all", ":deg # on", "asin 1"});
  EXPECT_EQ(outcome.out, "6\n90\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Comments, AreLeftOutOfTheErrorDisplay) {
  const Outcome outcome = RunCalculator({}, "(1 # open\n");
  // The text is cut at the hash and not trimmed: "(1 " keeps its blank, so the end of the
  // expression, and with it the caret, is at position 3.
  EXPECT_EQ(outcome.err, "(1 \n   ^\nline 1: bracket mismatch at position 3\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

// Eval reads a text only up to a NUL, so a line that holds one is refused, not cut.
struct NulCase {
  // Must be built from a literal with the s suffix, which keeps its full length; a plain literal
  // would end at the first NUL.
  std::string input;
  std::string err;
};

class NulByte : public ::testing::TestWithParam<NulCase> {};

TEST_P(NulByte, IsAnErrorWithACaretAndReadingGoesOn) {
  const Outcome outcome = RunCalculator({}, GetParam().input + "\n4\n");
  EXPECT_EQ(outcome.out, "4\n");
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_EQ(outcome.exit_status, 1);
}

using namespace std::string_literals;

// A NUL is shown as ^@, two columns wide, yet the position counts it as one character. In the last
// case the line is refused before it can act as :quit, which is why the 4 after it is still
// evaluated.
INSTANTIATE_TEST_SUITE_P(
    InALine, NulByte,
    ::testing::Values(NulCase{"1+2\0+3"s, "1+2^@+3\n   ^\nline 1: NUL byte at position 3\n"},
                      NulCase{"\0"s, "^@\n^\nline 1: NUL byte at position 0\n"},
                      // Every NUL shown, the caret under the first; a command is no exception.
                      NulCase{" 5\0\0"s, " 5^@^@\n  ^\nline 1: NUL byte at position 2\n"},
                      NulCase{":quit\0"s, ":quit^@\n     ^\nline 1: NUL byte at position 5\n"}));

TEST(StandardInput, InterruptEndsTheRunAsUsual) {
  const Outcome outcome = RunCalculatorInterrupted({}, "6*7\n", "42\n");
  EXPECT_EQ(outcome.out, "42\n");
  // The run ends by the signal itself and not with an exit status, and the answer printed before
  // it is kept.
  EXPECT_EQ(outcome.signal, SIGINT);
}

TEST(Commands, QuitStopsReading) {
  const Outcome outcome = RunCalculator({}, "1\n  :quit  \n2\n");
  EXPECT_EQ(outcome.out, "1\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Commands, QuitKeepsAnEarlierError) {
  // The open bracket fails first, and :quit must not turn that into a success.
  EXPECT_EQ(RunCalculator({}, "(\n:quit\n").exit_status, 1);
}

TEST(Commands, HelpListsTheCommands) {
  const Outcome outcome = RunCalculator({}, ":help\n");
  for (const char* command : {":deg", ":rad", ":hex", ":dec", ":digits N", ":digits full", ":vars",
                              ":help", ":quit", ":q"}) {
    EXPECT_NE(outcome.out.find(command), std::string::npos) << command;
  }
}

TEST(Commands, UnknownCommandIsAnErrorAndReadingGoesOn) {
  const Outcome outcome = RunCalculator({}, ":frobnicate\n1\n");
  EXPECT_EQ(outcome.out, "1\n");
  // An unknown command gets a single line with the program's name and no caret display, but it
  // sets the status to 1 like a failed expression.
  EXPECT_EQ(outcome.err, "vantrel: line 1: unknown command ':frobnicate' (:help lists them)\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

// help, quit and exit alone on a line are the commands, as in bc, unless the session has
// set a variable of that name; as arguments, or within an expression, they stay names.
TEST(Commands, BareWordsAloneOnALineAreCommandsUnlessSet) {
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
  };
  const std::string help = RunCalculator({}, ":help\n").out;
  // A name that was set wins only for itself: after quit=5, quit prints 5, but exit still ends the
  // run before the 2. Variable names ignore case, so HELP=1 also covers help, while Quit is no
  // command and prints 0, the value of a name not set. Setting exit with --set counts as well.
  const Case cases[] = {
      {{}, "1\nquit\n2\n", "1\n"},
      {{}, "1\n  exit  # bye\n2\n", "1\n"},
      {{}, ":exit\n2\n", ""},
      {{}, "help\n", help},
      {{}, "quit=5\nquit\nexit\n2\n", "5\n5\n"},
      {{}, "HELP=1\nhelp\nQuit\n", "1\n1\n0\n"},
      {{"--set", "exit=3"}, "exit\nquit\n2\n", "3\n"},
      {{}, "quit+1\n(quit)\n", "1\n0\n"},
      {{"quit", "2"}, "", "0\n2\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunCalculator(c.arguments, c.input);
    EXPECT_EQ(outcome.out, c.out) << c.input;
    EXPECT_EQ(outcome.exit_status, 0) << c.input;
  }
}

TEST(Commands, WorkAmongArgumentsToo) {
  // Arguments are worked through in order: :deg applies to the asin after it, and :quit stops the
  // run before the 2.
  EXPECT_EQ(RunCalculator({":deg", "asin(1)", ":quit", "2"}).out, "90\n");
}

}  // namespace
}  // namespace vantrel::testing
