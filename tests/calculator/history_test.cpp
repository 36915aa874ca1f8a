// The history file at the prompt (with libedit) cannot be turned against its user: a
// link there is neither followed nor replaced, a device or FIFO is neither read, waited
// on nor changed, a file too large is read only in part, a save cut short leaves no copy
// for good and loses no line, and a history that cannot be read or saved costs one line
// on standard error while the calculator works on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/calculator_process.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCookie = "_HiStOrY_V2_\n";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct stat StatusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

std::size_t Count(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class History : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VANTREL_LINE_EDITING) GTEST_SKIP() << "the calculator is built without libedit";
  }

  std::string At(const std::string& name) const { return home_.path() + "/" + name; }
  std::string DefaultPath() const { return At(".vantrel_history"); }

  // A session that answers a line and ends; what the terminal showed.
  std::string AnswerOneLine(const std::vector<std::string>& environment = {}) {
    TerminalSession session(home_.path(), {}, environment);
    EXPECT_TRUE(session.WaitFor("> ")) << session.screen();
    session.Type("6*7\r");
    EXPECT_TRUE(session.WaitFor("42\r\n")) << session.screen();
    EXPECT_EQ(session.Finish(), 0);
    return session.screen();
  }

  TemporaryDirectory home_;
};

TEST_F(History, LinkToAFileOfTheUsersLeavesTheFileAlone) {
  const std::string notes = At("notes");
  WriteFile(notes, "my notes\n");
  chmod(notes.c_str(), 0644);
  fs::create_symlink(notes, DefaultPath());
  const std::string screen = AnswerOneLine();
  EXPECT_EQ(Count(screen,
                  "vantrel: history not kept in " + DefaultPath() + ": it is a symbolic link\r\n"),
            1u)
      << screen;
  EXPECT_EQ(ReadFile(notes), "my notes\n");
  EXPECT_EQ(StatusOf(notes).st_mode & 0777, 0644u);
  EXPECT_TRUE(fs::is_symlink(DefaultPath()));
}

TEST_F(History, DanglingLinkCreatesNothing) {
  fs::create_symlink(At("elsewhere"), DefaultPath());
  const std::string screen = AnswerOneLine();
  EXPECT_NE(screen.find(": it is a symbolic link\r\n"), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(At("elsewhere")));
  EXPECT_TRUE(fs::is_symlink(DefaultPath()));
}

// Puts a device's mode back if a failing calculator changed it.
class ModeKeeper {
 public:
  explicit ModeKeeper(std::string path) : path_(std::move(path)), mode_(StatusOf(path_).st_mode) {}
  ~ModeKeeper() {
    if (StatusOf(path_).st_mode != mode_) chmod(path_.c_str(), mode_ & 07777);
  }
  mode_t mode() const { return mode_; }

 private:
  std::string path_;
  mode_t mode_;
};

class HistoryOnADevice : public History, public ::testing::WithParamInterface<const char*> {};

// /dev/zero reads as one endless line, /dev/full too, and takes no writes.
TEST_P(HistoryOnADevice, IsNeitherReadNorChanged) {
  const ModeKeeper device(GetParam());
  const std::string screen = AnswerOneLine({std::string("VANTREL_HISTORY=") + GetParam()});
  EXPECT_EQ(Count(screen, std::string("vantrel: history not kept in ") + GetParam() +
                              ": it is not a regular file\r\n"),
            1u)
      << screen;
  EXPECT_EQ(StatusOf(GetParam()).st_mode, device.mode());
}

INSTANTIATE_TEST_SUITE_P(ZeroAndFull, HistoryOnADevice,
                         ::testing::Values("/dev/zero", "/dev/full"));

TEST_F(History, NullDeviceKeepsNoneWithoutANote) {
  const ModeKeeper device("/dev/null");
  const std::string screen = AnswerOneLine({"VANTREL_HISTORY=/dev/null"});
  EXPECT_EQ(screen.find("vantrel:"), std::string::npos) << screen;
  EXPECT_EQ(StatusOf("/dev/null").st_mode, device.mode());
}

TEST_F(History, FifoIsNotWaitedOn) {
  const std::string fifo = At("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A calculator waiting for a writer would show no prompt, and AnswerOneLine fail.
  const std::string screen = AnswerOneLine({"VANTREL_HISTORY=" + fifo});
  EXPECT_NE(screen.find(fifo + ": it is not a regular file\r\n"), std::string::npos) << screen;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(StatusOf(fifo).st_mode & 0777, 0644u);
}

TEST_F(History, FileThatHoldsNoHistoryIsLeftAlone) {
  const std::string list = At("list.txt");
  WriteFile(list, "shopping list\n");
  const std::string screen = AnswerOneLine({"VANTREL_HISTORY=" + list});
  EXPECT_NE(screen.find(list + ": it is not a history file\r\n"), std::string::npos) << screen;
  EXPECT_EQ(ReadFile(list), "shopping list\n");
}

TEST_F(History, NewFileHasModeSixHundredAndLibeditsFormat) {
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("1 + 1\r");
  ASSERT_TRUE(session.WaitFor("2\r\n")) << session.screen();
  session.Type("2\\3\r");
  ASSERT_TRUE(session.WaitFor("0\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
  // Blanks in octal and a backslash doubled, as strvis(3) writes them.
  EXPECT_EQ(ReadFile(DefaultPath()), std::string(kCookie) + "1\\040+\\0401\n2\\\\3\n");
  EXPECT_EQ(StatusOf(DefaultPath()).st_mode & 07777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(home_.path()), fs::directory_iterator()), 1)
      << "a temporary file was left beside the history";
}

TEST_F(History, ReadsWhatLibeditWrote) {
  WriteFile(DefaultPath(), std::string(kCookie) + "7\\040*\\0406\n8\\\\2\n");
  TerminalSession session(home_.path());
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("\x10\r");  // Ctrl-P: the newest line, 8\2
  EXPECT_TRUE(session.WaitFor("8\\2\r\n4\r\n")) << session.screen();
  session.Type("\x10\x10\r");  // the one before it
  EXPECT_TRUE(session.WaitFor("7 * 6\r\n42\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
}

TEST_F(History, ExistingFileIsReplacedAndKeepsItsMode) {
  WriteFile(DefaultPath(), std::string(kCookie) + "1+1\n");
  chmod(DefaultPath().c_str(), 0640);
  const ino_t before = StatusOf(DefaultPath()).st_ino;
  AnswerOneLine();
  EXPECT_EQ(ReadFile(DefaultPath()), std::string(kCookie) + "1+1\n6*7\n");
  EXPECT_EQ(StatusOf(DefaultPath()).st_mode & 07777, 0640u);
  EXPECT_NE(StatusOf(DefaultPath()).st_ino, before) << "written in place, not renamed";
}

// Sets path's modification time to now plus offset seconds, not following a link.
void Touch(const std::string& path, std::time_t offset) {
  const struct timespec times[2] = {{std::time(nullptr) + offset, 0},
                                    {std::time(nullptr) + offset, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A save ended between writing its copy and renaming it leaves the copy; the next run's
// first save removes such copies of its own, and nothing that might be another's.
TEST_F(History, FirstSaveRemovesStaleTemporariesOfItsOwnOnly) {
  WriteFile(DefaultPath(), std::string(kCookie) + "1+1\n");
  const std::string stale[] = {At(".vantrel_history.Ab3xYz"), At(".vantrel_history.000000")};
  for (const std::string& path : stale) {
    WriteFile(path, std::string(kCookie) + "1+1\n2+2\n");
    Touch(path, -3600);
  }
  struct Kept {
    std::string name;
    const char* what;
  };
  std::vector<Kept> kept = {
      {".vantrel_history.Fresh1", "newer than the run: a running session's"},
      {".vantrel_history.bak", "another name"},
      {".vantrel_history.Ab3xYz9", "another name"},
      {"vantrel_history.Ab3xYz", "another file's"},
      {".vantrel_history.Folder", "a directory"},
      {".vantrel_history.Linked", "a link"},
  };
  WriteFile(At(kept[0].name), "a save in progress\n");
  Touch(At(kept[0].name), 3600);
  for (std::size_t i = 1; i < 4; ++i) WriteFile(At(kept[i].name), "kept\n");
  fs::create_directory(At(kept[4].name));
  fs::create_symlink(DefaultPath(), At(kept[5].name));
  if (geteuid() == 0) {
    kept.push_back({".vantrel_history.Others", "another user's"});
    WriteFile(At(kept.back().name), "kept\n");
    ASSERT_EQ(chown(At(kept.back().name).c_str(), 12345, 12345), 0);
  }
  for (std::size_t i = 1; i < kept.size(); ++i) Touch(At(kept[i].name), -3600);

  AnswerOneLine();
  EXPECT_EQ(ReadFile(DefaultPath()), std::string(kCookie) + "1+1\n6*7\n");
  for (const std::string& path : stale) EXPECT_FALSE(fs::exists(path)) << path;
  for (const Kept& file : kept) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(At(file.name)))) << file.name << ", " << file.what;
  }
  EXPECT_EQ(ReadFile(At(kept[0].name)), "a save in progress\n");
}

// The copy of a save ended between writing it in full and renaming it holds the lines
// the history would have had; newer than the history, it is read in its place.
TEST_F(History, WholeCopyNewerThanTheHistoryGivesItsLines) {
  struct Case {
    const char* what;
    std::string copy;
    std::time_t history_age;  // seconds, the copy's being an hour
    std::string saved;
  };
  const std::string older = std::string(kCookie) + "1+1\n";
  const Case cases[] = {
      {"whole and newer", std::string(kCookie) + "1+1\n2+2\n", 7200,
       std::string(kCookie) + "1+1\n2+2\n6*7\n"},
      {"older than the history", std::string(kCookie) + "1+1\n2+2\n", 60,
       std::string(kCookie) + "1+1\n6*7\n"},
      {"cut in a line", std::string(kCookie) + "1+1\n2+", 7200,
       std::string(kCookie) + "1+1\n6*7\n"},
      {"cut at a line's end", std::string(kCookie), 7200, std::string(kCookie) + "1+1\n6*7\n"},
      {"no history in it", "1+1\n2+2\n", 7200, std::string(kCookie) + "1+1\n6*7\n"},
      {"no history file", std::string(kCookie) + "3+3\n", -1, std::string(kCookie) + "3+3\n6*7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(DefaultPath());
    if (c.history_age >= 0) {
      WriteFile(DefaultPath(), older);
      Touch(DefaultPath(), -c.history_age);
    }
    const std::string copy = At(".vantrel_history.k1LLed");
    WriteFile(copy, c.copy);
    Touch(copy, -3600);
    AnswerOneLine();
    EXPECT_EQ(ReadFile(DefaultPath()), c.saved);
    EXPECT_FALSE(fs::exists(copy));
  }
}

// As sudo runs it with the user's HOME: the user's file stays the user's.
TEST_F(History, FileOfAnotherOwnerKeepsItsOwnerWhenRootSavesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  WriteFile(DefaultPath(), std::string(kCookie));
  ASSERT_EQ(chown(DefaultPath().c_str(), 12345, 23456), 0);
  AnswerOneLine();
  EXPECT_EQ(ReadFile(DefaultPath()), std::string(kCookie) + "6*7\n");
  EXPECT_EQ(StatusOf(DefaultPath()).st_uid, 12345u);
  EXPECT_EQ(StatusOf(DefaultPath()).st_gid, 23456u);
}

TEST_F(History, OversizeFileIsReadInPartWithANote) {
  // 600 lines of 2,002 bytes and the newest, 6*7: over 1 MiB, with the oldest lines
  // (the first starts with 9) beyond the cap.
  std::string sum = "1";
  for (int term = 0; term < 1000; ++term) sum += "+1";
  std::string text(kCookie);
  text += "9" + sum + "\n";
  for (int line = 1; line < 600; ++line) text += sum + "\n";
  text += "6*7\n";
  ASSERT_GT(text.size(), std::size_t{1} << 20);
  WriteFile(DefaultPath(), text);
  {
    TerminalSession session(home_.path());
    ASSERT_TRUE(session.WaitFor("vantrel: the history in " + DefaultPath() +
                                " is larger than 1 MiB: its older lines are dropped\r\n"))
        << session.screen();
    ASSERT_TRUE(session.WaitFor("> "));
    session.Type("\x10\r");  // the newest line is there
    EXPECT_TRUE(session.WaitFor("42\r\n")) << session.screen();
    EXPECT_EQ(session.Finish(), 0);
  }
  const std::string saved = ReadFile(DefaultPath());
  EXPECT_LE(saved.size(), std::size_t{1} << 20);
  EXPECT_TRUE(saved.ends_with(sum + "\n6*7\n")) << saved.size();
  EXPECT_EQ(saved.find("\n9"), std::string::npos) << "the oldest line was kept";
  // What the calculator saved is within the cap: no note the next time.
  TerminalSession again(home_.path());
  ASSERT_TRUE(again.WaitFor("> "));
  EXPECT_EQ(again.screen().find("vantrel:"), std::string::npos) << again.screen();
  EXPECT_EQ(again.Finish(), 0);
}

TEST_F(History, UnsavableHistoryGivesOneLineAndTheCalculatorWorksOn) {
  const std::string path = At("no-such-directory/history");
  TerminalSession session(home_.path(), {}, {"VANTREL_HISTORY=" + path});
  ASSERT_TRUE(session.WaitFor("> "));
  session.Type("1+1\r");
  ASSERT_TRUE(session.WaitFor("2\r\n")) << session.screen();
  session.Type("2+2\r");
  ASSERT_TRUE(session.WaitFor("4\r\n")) << session.screen();
  session.Type("\x10\x10\r");  // the history works for the session
  ASSERT_TRUE(session.WaitFor("2\r\n")) << session.screen();
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_EQ(Count(session.screen(), "vantrel: cannot save the history in " + path +
                                        ": No such file or directory\r\n"),
            1u)
      << session.screen();
}

}  // namespace
}  // namespace vantrel::testing
