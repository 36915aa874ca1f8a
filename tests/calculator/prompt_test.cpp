// The calculator at a terminal: a prompt, answers to typed lines, the degree-mode
// command, and, where it is built with libedit, line editing and history kept across
// sessions.
#include <gtest/gtest.h>

#include <filesystem>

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
  session.Type("2+3\x01" "10*\x05\x7f" "4\r");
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

TEST_F(Prompt, WithoutLibeditKeepsNoHistory) {
  if (VANTREL_LINE_EDITING) GTEST_SKIP() << "the calculator is built with libedit";
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("7*6\r");
  ASSERT_TRUE(session.WaitFor("42\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_FALSE(std::filesystem::exists(home_.path() + "/.vantrel_history"));
}

}  // namespace
}  // namespace vantrel::testing
