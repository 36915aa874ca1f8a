// The command line: arguments as expressions, --help, --version, and usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/calculator_process.h"
#include "value/operation.h"

namespace vantrel::testing {
namespace {

// Runs the calculator through RunCalculator, with an argument list and at times text for its
// standard input, and checks the Outcome that comes back: output, error text and exit status. The
// cases keep three statuses apart: 0 for success, 1 for an expression that fails and 2 for a usage
// error, which is found before any expression runs. The help cases search the printed text for
// fixed terms and for the names in kFunctions, with Lines and HasWord to split and search it. The
// calls share no state, so each one brings its own arguments.
TEST(Arguments, AreEvaluatedInOrderOneResultPerLine) {
  const Outcome outcome = RunCalculator({"1+1", "2*3", "10/4"});
  EXPECT_EQ(outcome.out, "2\n6\n2.5\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

// Standard input holds a 2 here, but only the argument's result is printed: one expression
// argument is enough to keep the input from being evaluated.
TEST(Arguments, LeaveStandardInputUnread) { EXPECT_EQ(RunCalculator({"1"}, "2\n").out, "1\n"); }

TEST(Arguments, StartingWithOneDashAreExpressions) {
  EXPECT_EQ(RunCalculator({"-2+3", "-0x1"}).out, "1\n-1\n");
}

// The option comes after the expression and still changes how its result is shown, so options have
// to be taken in before the first expression is evaluated.
TEST(Arguments, OptionsHoldWhereverTheyStand) {
  EXPECT_EQ(RunCalculator({"0x10", "--hex"}).out, "16 (0x10)\n");
}

TEST(Arguments, DoubleDashEndsTheOptions) {
  // After the "--", the text --help is two minus signs and a name. It fails as an expression, with
  // status 1, where the option would print the help and end with 0.
  const Outcome outcome = RunCalculator({"--", "--help"});
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err,
            "--help\n^\nerror: too few operands for \"-\" at position 0;"
            " put what follows it in brackets\n");
  EXPECT_EQ(outcome.exit_status, 1);
}

// What --help and the manual page both describe.
const char* const kDocumentedTerms[] = {"--deg",
                                        "--hex",
                                        "--digits N",
                                        "--digits full",
                                        "--set NAME=VALUE",
                                        "--no-presets",
                                        "-h, --help",
                                        "--version",
                                        "--",
                                        ":deg",
                                        ":rad",
                                        ":hex",
                                        ":dec",
                                        ":digits N",
                                        ":digits full",
                                        ":vars",
                                        ":help",
                                        ":quit",
                                        ":q",
                                        "Ctrl-C",
                                        "Ctrl-D",
                                        "pi",
                                        "ans",
                                        "'#'",
                                        "line 2:",
                                        "VANTREL_HISTORY",
                                        "Exit status"};

TEST(Help, DescribesUsageEveryOptionCommandAndExitStatus) {
  for (const char* option : {"--help", "-h"}) {
    const Outcome outcome = RunCalculator({option, "1+1"});
    // Searching backwards from position 0 can match only at position 0, so this is a test for how
    // the text starts; a match further on gives npos.
    EXPECT_EQ(outcome.out.rfind("Usage: vantrel", 0), 0u) << option;
    for (const char* term : kDocumentedTerms) {
      EXPECT_NE(outcome.out.find(term), std::string::npos) << term;
    }
    for (const char* status : {"0 if", "1 if", "2 for", "3 if"}) {
      EXPECT_NE(outcome.out.find(status), std::string::npos) << status;
    }
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exit_status, 0);
  }
}

// The lines of text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The condition both finds the next line end and tests for it. Text after the last line end is
  // not returned, so "a\nb" gives just "a", while an empty line between two line ends is kept.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Tells whether word stands in text between blanks, line ends or the ends of the text. A find
// alone would accept "sin" inside "asin"; here that match is rejected and the search goes on one
// character further.
bool HasWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // The test for 0 has to come first, as at - 1 would wrap round to a huge index.
    const bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
    const bool ends = end == text.size() || text[end] == ' ' || text[end] == '\n';
    if (starts && ends) return true;
  }
  return false;
}

TEST(Help, CommandShowsTheLanguageInAScreenful) {
  const Outcome outcome = RunCalculator({}, ":help\n");
  const std::vector<std::string> lines = Lines(outcome.out);
  EXPECT_LE(lines.size(), 23u);  // and the prompt below them
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // The names come from the calculator's own table, so a function added there without a word in
  // the help fails here.
  for (const FunctionInfo& function : kFunctions) {
    EXPECT_TRUE(HasWord(outcome.out, std::string(function.name))) << function.name;
  }
  // The operators from loosest to tightest, one line each.
  std::size_t previous = 0;
  // Each start includes the line end before it, which ties the match to the beginning of a line:
  // "\n  -  " cannot match within the "+ -" line.
  for (const char* start :
       {"\n  =  ", "\n  + -  ", "\n  * / % \\  ", "\n  ^  ", "\n  -  ", "\n  functions  "}) {
    const std::size_t at = outcome.out.find(start);
    // This has to end the test, since npos is the largest std::size_t and would pass the
    // comparison with previous below.
    ASSERT_NE(at, std::string::npos) << start;
    EXPECT_GT(at, previous) << start;
    previous = at;
  }
  for (const char* number : {"0.5", ".5", "1e-3", "0xff", "0x80000000", "'#'"}) {
    EXPECT_NE(outcome.out.find(number), std::string::npos) << number;
  }
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(Help, OptionShowsWhatTheCommandShows) {
  const std::string command_help = RunCalculator({":help"}).out;
  // An empty text is found in any other, so without this check a command that printed nothing
  // would pass.
  ASSERT_FALSE(command_help.empty());
  EXPECT_NE(RunCalculator({"--help"}).out.find(command_help), std::string::npos);
}

TEST(Version, PrintsNameVersionAndLineEditing) {
  const Outcome outcome = RunCalculator({"--version"});
  // Both macros are fixed when the test is compiled, so the test and the calculator must be built
  // with the same settings.
  const char* editing = VANTREL_LINE_EDITING ? "libedit" : "none (built without libedit)";
  EXPECT_EQ(outcome.out,
            std::string("vantrel " VANTREL_VERSION "\nline editing: ") + editing + "\n");
  EXPECT_EQ(outcome.exit_status, 0);
}

struct UsageCase {
  std::vector<std::string> arguments;
  std::string complaint;  // part of the message
};

class UsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageError, ExitsWithTwoBeforeEvaluatingAnything) {
  // A valid expression goes first as a probe: had it been evaluated before the faulty option was
  // noticed, its result 1 would be in the output.
  std::vector<std::string> arguments = {"x=1"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  const Outcome outcome = RunCalculator(arguments);
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err.rfind("vantrel: ", 0), 0u) << outcome.err;
  EXPECT_NE(outcome.err.find(GetParam().complaint), std::string::npos) << outcome.err;
}

// The values 0 and 18 lie just outside the range of 1 to 17. Values are given both as an argument
// of their own and after "=", and "--digits=" has an empty value, which is reported differently
// from no value at all.
INSTANTIATE_TEST_SUITE_P(
    Options, UsageError,
    ::testing::Values(UsageCase{{"--bogus"}, "unknown option '--bogus'"},
                      UsageCase{{"1", "--bogus"}, "unknown option '--bogus'"},
                      UsageCase{{"--set"}, "--set needs NAME=VALUE"},
                      UsageCase{{"--set", "x"}, "--set needs NAME=VALUE"},
                      UsageCase{{"--set", "1x=2"}, "not '1x=2'"},
                      UsageCase{{"--set=a-b=2"}, "not 'a-b=2'"},
                      UsageCase{{"--digits"}, "--digits needs full or a whole number from 1 to 17"},
                      UsageCase{{"--digits", "0"}, "from 1 to 17, not '0'"},
                      UsageCase{{"--digits", "18"}, "from 1 to 17, not '18'"},
                      UsageCase{{"--digits=3.5"}, "from 1 to 17, not '3.5'"},
                      UsageCase{{"--digits", "x"}, "from 1 to 17, not 'x'"},
                      UsageCase{{"--digits="}, "from 1 to 17, not ''"},
                      UsageCase{{"--digits", "Full"}, "from 1 to 17, not 'Full'"},
                      UsageCase{{"--digitsx"}, "unknown option '--digitsx'"},
                      // The value must evaluate; its error is shown as usual.
                      UsageCase{{"--set", "x=(1"},
                                "--set x: the value does not evaluate\n(1\n  ^\nerror: bracket"}));

TEST(UsageError, PointsToHelp) {
  EXPECT_NE(RunCalculator({"--bogus"}).err.find("Try 'vantrel --help'"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::testing
