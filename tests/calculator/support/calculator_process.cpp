#include "support/calculator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace vantrel::testing {

namespace {

// Generous, for slow machines and sanitizer builds; a passing test never waits this long.
constexpr int kTimeoutMs = 10000;

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{VANTREL_CALCULATOR};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// The test's environment without the names that overrides replaces, plus overrides.
std::vector<std::string> Environment(const std::vector<std::string>& overrides,
                                     const std::vector<std::string>& removed = {}) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text = *entry;
    const std::string_view name = text.substr(0, text.find('='));
    bool keep = true;
    for (const std::string& other : overrides) {
      if (other.substr(0, other.find('=')) == name) keep = false;
    }
    for (const std::string& other : removed) {
      if (other == name) keep = false;
    }
    if (keep) result.emplace_back(text);
  }
  result.insert(result.end(), overrides.begin(), overrides.end());
  return result;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  return text;
}

int ExitStatusOf(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Outcome Run(const std::vector<std::string>& arguments, std::string_view input,
            const std::vector<std::string>& environment, bool merged) {
  std::vector<std::string> command = CommandLine(arguments);
  std::vector<std::string> variables = Environment(environment);
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(variables);

  int input_pipe[2];
  if (pipe(input_pipe) != 0) throw std::runtime_error("pipe failed");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (!out || !err) throw std::runtime_error("tmpfile failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(out), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fileno(merged ? out : err), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, input_pipe[1]);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(input_pipe[0]);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0]);

  // The calculator writes to files, never to a pipe, so writing all input cannot block
  // for good. A calculator that stops reading early ends the write with EPIPE.
  signal(SIGPIPE, SIG_IGN);
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t written = write(input_pipe[1], input.data() + done, input.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  close(input_pipe[1]);

  Outcome outcome;
  outcome.exit_status = ExitStatusOf(child);
  outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  std::fclose(out);
  std::fclose(err);
  return outcome;
}

}  // namespace

Outcome RunCalculator(const std::vector<std::string>& arguments, std::string_view input,
                      const std::vector<std::string>& environment) {
  return Run(arguments, input, environment, false);
}

Outcome RunCalculatorMerged(const std::vector<std::string>& arguments) {
  return Run(arguments, "", {}, true);
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TerminalSession::TerminalSession(const std::string& home,
                                 const std::vector<std::string>& arguments) {
  std::vector<std::string> command = CommandLine(arguments);
  std::vector<std::string> variables =
      Environment({"HOME=" + home, "TERM=xterm"}, {"VANTREL_HISTORY"});
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(variables);

  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  child_ = forkpty(&terminal_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
}

TerminalSession::~TerminalSession() {
  if (child_ > 0) {
    kill(child_, SIGKILL);
    ExitStatusOf(child_);
  }
  if (terminal_ >= 0) close(terminal_);
}

void TerminalSession::Type(std::string_view keys) {
  WaitUntilEditing();
  while (!keys.empty()) {
    const ssize_t written = write(terminal_, keys.data(), keys.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

void TerminalSession::WaitUntilEditing() {
  // Keys typed while the terminal is in its ordinary mode, between two lines, would be
  // read by the line discipline: Ctrl-D swallowed, Backspace applied there. On Linux the
  // master side reports the terminal's mode. A calculator without line editing leaves
  // the terminal in its ordinary mode, and the line discipline is what reads its lines.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    termios mode{};
    if (screen_.ends_with("> ") &&
        (!VANTREL_LINE_EDITING || (tcgetattr(terminal_, &mode) == 0 && !(mode.c_lflag & ICANON)))) {
      return;
    }
    ReadSome(10);
  }
}

bool TerminalSession::ReadSome(int timeout_ms) {
  pollfd ready{terminal_, POLLIN, 0};
  if (poll(&ready, 1, timeout_ms) <= 0) return false;
  char buffer[4096];
  const ssize_t count = read(terminal_, buffer, sizeof buffer);
  if (count <= 0) return false;  // EIO once the calculator has closed the terminal
  screen_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

bool TerminalSession::WaitFor(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  while (true) {
    const std::size_t found = screen_.find(text, seen_);
    if (found != std::string::npos) {
      seen_ = found + text.size();
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
  }
}

int TerminalSession::Finish() {
  Type("\x04");
  // Drain the screen so that the calculator never blocks on a full terminal.
  while (ReadSome(kTimeoutMs)) {
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  int status = 0;
  while (waitpid(child_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;  // the destructor kills it
    usleep(10000);
  }
  child_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vantrel::testing
