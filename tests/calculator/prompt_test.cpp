// The calculator at a terminal: a prompt, answers to typed lines, the degree-mode
// command, Ctrl-D, and, where it is built with libedit, line editing, history kept across
// sessions and Ctrl-C abandoning the line.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

class Prompt : public ::testing::Test {
 protected:
  TemporaryDirectory home_;
};

class LineEditing : public Prompt {
 protected:
  void SetUp() override {
    if (!VANTREL_LINE_EDITING) GTEST_SKIP() << "the calculator is built without libedit";
  }
};

TEST_F(Prompt, AnswersATypedLine) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> ")) << session.screen();
  session.Type("6*7\r");
  EXPECT_TRUE(session.WaitFor("42\r\n")) << session.screen();
  EXPECT_TRUE(session.WaitFor("> ")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(Prompt, KeepsVariablesAndShowsDegreeMode) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("r=0.5\r");
  ASSERT_TRUE(session.WaitFor("0.5\r\n"));
  session.Type(":deg\r");
  ASSERT_TRUE(session.WaitFor("deg> ")) << session.screen();
  session.Type("asin(r*2)\r");
  EXPECT_TRUE(session.WaitFor("90\r\n")) << session.screen();
  session.Type(":rad\r");
  EXPECT_TRUE(session.WaitFor("\n> ")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(Prompt, StartsInDegreeModeWithTheOption) {
  TerminalSession session(home_.path(), {"--deg"});
  EXPECT_TRUE(session.WaitFor("deg> ")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(Prompt, TakesCommentsAndPrintsNothingForACommentAlone) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("# a note\r");
  ASSERT_TRUE(session.WaitFor("# a note\r\n> ")) << session.screen();
  session.Type("6*7 # the answer\r");
  EXPECT_TRUE(session.WaitFor("# the answer\r\n42\r\n> ")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(Prompt, ShowsErrorsWithTheCaretAndEndsWithStatusOne) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("(1+2]\r");
  EXPECT_TRUE(session.WaitFor("(1+2]\r\n    ^\r\nerror: bracket mismatch at position 4"))
      << session.screen();
  EXPECT_EQ(session.Finish(), 1);
}

TEST_F(LineEditing, EditsTheLine) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  // "2+3", then Ctrl-A to the start of the line, "10*" in front, and a backspace at the
  // end that turns "3" into nothing before typing "4": the line is 10*2+4.
  session.Type(
      "2+3\x01"
      "10*\x05\x7f"
      "4\r");
  EXPECT_TRUE(session.WaitFor("24\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(LineEditing, RecallsEarlierLines) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("2+2\r");
  ASSERT_TRUE(session.WaitFor("4\r\n"));
  session.Type("\x10\r");  // Ctrl-P: the previous line
  EXPECT_TRUE(session.WaitFor("4\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(LineEditing, KeepsHistoryForTheNextSession) {
  {
    TerminalSession first(home_.path());
    ASSERT_TRUE(first.WaitFor("> "));
    first.Type("7*6\r");
    ASSERT_TRUE(first.WaitFor("42\r\n"));
    EXPECT_EQ(first.Finish(), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(home_.path() + "/.vantrel_history"));
  TerminalSession second(home_.path());
  ASSERT_TRUE(second.WaitFor("> "));
  second.Type("\x10\r");
  EXPECT_TRUE(second.WaitFor("42\r\n")) << second.screen();
  EXPECT_EQ(second.Finish(), 0);
}

TEST_F(LineEditing, CtrlCAbandonsTheLineAndGivesANewPrompt) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("2+3");
  // Typed at once, the line discipline would discard "2+3" unread along with Ctrl-C.
  ASSERT_TRUE(session.WaitFor("2+3")) << session.screen();
  session.TypeMore("\x03");
  EXPECT_TRUE(session.WaitFor("^C\r\n> ")) << session.screen();
  session.Type("4\r");
  EXPECT_TRUE(session.WaitFor("4\r\n4\r\n> ")) << session.screen();  // not 2+34
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(LineEditing, CtrlCWorksOnAnEmptyLineAndAgain) {
  TerminalSession session(home_.path(), {"--deg"});
  ASSERT_TRUE(session.WaitFor("deg> "));
  session.Type("\x03");
  ASSERT_TRUE(session.WaitFor("^C\r\ndeg> ")) << session.screen();
  session.Type("\x03");
  ASSERT_TRUE(session.WaitFor("^C\r\ndeg> ")) << session.screen();
  session.Type("asin 1\r");
  EXPECT_TRUE(session.WaitFor("90\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(LineEditing, CtrlCWithTheCursorInsideTheLineEndsItAtItsEnd) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("12*3");
  ASSERT_TRUE(session.WaitFor("12*3"));
  session.TypeMore("\x01");  // Ctrl-A: the cursor to the start of the line
  ASSERT_TRUE(session.WaitFor("\r> ")) << session.screen();
  session.TypeMore("\x03");
  // The rest of the line is written again, so that the mark lands after it.
  EXPECT_TRUE(session.WaitFor("12*3^C\r\n> ")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(LineEditing, AbandonedLineStaysOutOfTheHistory) {
  {
    TerminalSession session(home_.path());
    ASSERT_TRUE(session.WaitFor("> "));
    session.Type("1+1\r");
    ASSERT_TRUE(session.WaitFor("2\r\n"));
    session.Type("9*9");
    ASSERT_TRUE(session.WaitFor("9*9"));
    session.TypeMore("\x03");
    ASSERT_TRUE(session.WaitFor("^C\r\n> ")) << session.screen();
    session.Type("\x10\r");  // Ctrl-P recalls 1+1, not the abandoned line
    EXPECT_TRUE(session.WaitFor("1+1\r\n2\r\n")) << session.screen();
    EXPECT_EQ(session.Finish(), 0);
  }
  std::ifstream file(home_.path() + "/.vantrel_history");
  std::stringstream history;
  history << file.rdbuf();
  EXPECT_EQ(history.str().find("9*9"), std::string::npos) << history.str();
}

TEST_F(Prompt, QuitWithoutTheColonEndsTheSession) {
  for (const char* word : {"quit\r", "exit\r"}) {
    TerminalSession session(home_.path());
    ASSERT_TRUE(session.WaitFor("> "));
    session.Type(word);
    EXPECT_EQ(session.WaitForEnd().exit_status, 0) << session.screen();
  }
}

TEST_F(Prompt, CtrlDEndsTheSessionOnlyOnAnEmptyLine) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("7");
  ASSERT_TRUE(session.WaitFor("7"));
  session.TypeMore("\x04*6\r");  // Ctrl-D at the end of "7" ends nothing
  EXPECT_TRUE(session.WaitFor("42\r\n> ")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);  // Ctrl-D on the empty line
}

TEST_F(Prompt, WithoutLibeditKeepsNoHistory) {
  if (VANTREL_LINE_EDITING) GTEST_SKIP() << "the calculator is built with libedit";
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("7*6\r");
  ASSERT_TRUE(session.WaitFor("42\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_FALSE(std::filesystem::exists(home_.path() + "/.vantrel_history"));
}

TEST_F(Prompt, WithoutLibeditCtrlCEndsTheRunAsUsual) {
  if (VANTREL_LINE_EDITING) GTEST_SKIP() << "the calculator is built with libedit";
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("2+3");
  ASSERT_TRUE(session.WaitFor("2+3")) << session.screen();
  session.TypeMore("\x03");
  const Outcome outcome = session.WaitForEnd();
  EXPECT_EQ(outcome.signal, SIGINT);
  EXPECT_EQ(outcome.exit_status, -1);
}

// libedit passes over the NUL key (Ctrl-@), also after Ctrl-V, so no line holds one; a
// terminal without it delivers the byte, which is refused as in piped input.
TEST_F(Prompt, NulKeyIsNeverPartOfAnEvaluatedLine) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type(std::string_view("1+2\x16\0+3\r", 8));  // Ctrl-V, then Ctrl-@
  if (VANTREL_LINE_EDITING) {
    EXPECT_TRUE(session.WaitFor("6\r\n> ")) << session.screen();
    EXPECT_EQ(session.Finish(), 0);
  } else {
    EXPECT_TRUE(session.WaitFor("1+2^@+3\r\n   ^\r\nerror: NUL byte at position 3\r\n"))
        << session.screen();
    EXPECT_EQ(session.Finish(), 1);
  }
}

// A NUL key alone changes nothing: the key after it keeps its meaning.
TEST_F(LineEditing, NulKeyLeavesTheNextKeyItsMeaning) {
  struct Case {
    const char* name;
    std::string_view keys;   // after the prompt
    std::string_view shown;  // then, for a line
    int status;              // the session's end, or -1 when it goes on
  };
  const Case cases[] = {
      {"Enter submits the line", std::string_view("7\0\r", 3), "7\r\n7\r\n> ", -1},
      {"Ctrl-D ends the session", std::string_view("\0\x04", 2), "", 0},
      {"Ctrl-A moves to the start",
       std::string_view("1+2\0\x01"
                        "4\r",
                        7),
       "43\r\n> ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalSession session(home_.path());
    ASSERT_TRUE(session.WaitFor("> "));
    session.Type(c.keys);
    if (c.status == -1) {
      EXPECT_TRUE(session.WaitFor(c.shown)) << session.screen();
      EXPECT_EQ(session.Finish(), 0);
    } else {
      const Outcome outcome = session.WaitForEnd();
      EXPECT_EQ(outcome.exit_status, c.status) << session.screen();
    }
  }
}

}  // namespace
}  // namespace vantrel::testing
