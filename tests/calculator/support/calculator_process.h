// Runs the vantrel binary for the tests: once with pipes and files for its standard
// streams, or as an interactive session in a pseudo-terminal.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

struct Outcome {
  int exit_status = -1;  // -1 when the calculator did not exit normally
  int signal = 0;        // the signal that ended the calculator, else 0
  std::string out;
  std::string err;
};

// Where the calculator's standard output goes, when not to a file that out reads back.
enum class Output {
  kFullDevice,                // /dev/full, where every write fails with ENOSPC
  kClosedPipe,                // a pipe whose reader has gone, SIGPIPE at its default action
  kClosedPipeSigpipeIgnored,  // the same with SIGPIPE ignored, so that writes fail with EPIPE
};

// Runs the calculator with arguments and input on standard input through a pipe.
// environment holds "NAME=VALUE" entries added to the test's own.
Outcome RunCalculator(const std::vector<std::string>& arguments, std::string_view input = "",
                      const std::vector<std::string>& environment = {});

// The same with standard output and standard error going to one file, which out holds.
Outcome RunCalculatorMerged(const std::vector<std::string>& arguments);

// The same with standard output going to output; out stays empty.
Outcome RunCalculatorWritingTo(Output output, const std::vector<std::string>& arguments,
                               std::string_view input = "");

// Runs the calculator with input on a pipe that stays open, waits until its standard
// output shows shown, so that it waits for the next line, and then sends it SIGINT.
Outcome RunCalculatorInterrupted(const std::vector<std::string>& arguments, std::string_view input,
                                 std::string_view shown);

// An empty directory that lives as long as the object.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The calculator at a terminal: keys typed into a pseudo-terminal and the screen read
// back. HOME is home, so the history file is home/.vantrel_history unless environment
// ("NAME=VALUE" entries) sets VANTREL_HISTORY.
class TerminalSession {
 public:
  explicit TerminalSession(const std::string& home, const std::vector<std::string>& arguments = {},
                           const std::vector<std::string>& environment = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Types keys once the calculator shows its prompt and reads the terminal.
  void Type(std::string_view keys);
  // Types keys at once, into a line being edited: after keys of the same line whose echo
  // the test has waited for.
  void TypeMore(std::string_view keys);
  // Waits until text appears in what the terminal showed since the end of the text last
  // waited for; false when it did not within a few seconds.
  bool WaitFor(std::string_view text);
  // Ends the input with Ctrl-D at the prompt and returns the exit status.
  int Finish();
  // Waits, typing nothing more, until the calculator has ended (or a few seconds passed).
  Outcome WaitForEnd();

  // Everything the terminal showed.
  const std::string& screen() const { return screen_; }

 private:
  bool ReadSome(int timeout_ms);
  void WaitUntilEditing();

  pid_t child_ = -1;
  int terminal_ = -1;
  std::string screen_;
  std::size_t seen_ = 0;
};

}  // namespace vantrel::testing
