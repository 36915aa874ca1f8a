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
#include <sstream>
#include <filesystem>
#include <optional>
#include <stdexcept>

extern char** environ;

namespace vantrel::testing {

namespace {

// Generous, for slow machines and sanitizer builds; a passing test never waits this long.
constexpr int kTimeoutMs = 10000;

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  std::istringstream emulator(VANTREL_EMULATOR);  // words; none outside a cross build
  for (std::string word; emulator >> word;) command.push_back(word);
  command.emplace_back(VANTREL_CALCULATOR);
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

// Waits for child; exit_status and signal as Outcome keeps them.
void WaitFor(pid_t child, Outcome& outcome) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return;
  }
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

int ExitStatusOf(pid_t child) {
  Outcome outcome;
  WaitFor(child, outcome);
  return outcome.exit_status;
}

// The standard streams of a calculator started with pipes or files.
struct Streams {
  int in = -1;
  int out = -1;
  int err = -1;
  int parent_end = -1;  // the test's end of the input pipe, closed in the calculator
  bool sigpipe_ignored = false;
};

// Starts the calculator. SIGINT and SIGPIPE start at their default actions whatever the
// test runner ignores (a background job ignores SIGINT), unless SIGPIPE is to stay
// ignored; the test process itself ignores SIGPIPE, since it writes to calculators that
// may have stopped reading.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const Streams& streams) {
  std::vector<std::string> command = CommandLine(arguments);
  std::vector<std::string> variables = Environment(environment);
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(variables);

  signal(SIGPIPE, SIG_IGN);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  if (!streams.sigpipe_ignored) sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, streams.in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, streams.out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, streams.err, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, streams.parent_end);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0]);
  return child;
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // EPIPE: the calculator stopped reading early
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Where standard output goes for output: a descriptor that the caller closes.
int OutputDescriptor(Output output) {
  if (output == Output::kFullDevice) {
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) throw std::runtime_error("cannot open /dev/full");
    return full;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  close(ends[0]);  // the reader has gone before the first write
  return ends[1];
}

Outcome Run(const std::vector<std::string>& arguments, std::string_view input,
            const std::vector<std::string>& environment, bool merged,
            std::optional<Output> output = std::nullopt) {
  int input_pipe[2];
  if (pipe(input_pipe) != 0) throw std::runtime_error("pipe failed");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  if (!out || !err) throw std::runtime_error("tmpfile failed");
  const int other_output = output ? OutputDescriptor(*output) : -1;

  Streams streams;
  streams.in = input_pipe[0];
  streams.out = output ? other_output : fileno(out);
  streams.err = fileno(merged ? out : err);
  streams.parent_end = input_pipe[1];
  streams.sigpipe_ignored = output == Output::kClosedPipeSigpipeIgnored;
  const pid_t child = Spawn(arguments, environment, streams);
  close(input_pipe[0]);
  if (other_output >= 0) close(other_output);

  // The calculator writes to files, never to a pipe that the test reads, so writing all
  // input cannot block for good.
  WriteAll(input_pipe[1], input);
  close(input_pipe[1]);

  Outcome outcome;
  WaitFor(child, outcome);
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

Outcome RunCalculatorWritingTo(Output output, const std::vector<std::string>& arguments,
                               std::string_view input) {
  return Run(arguments, input, {}, false, output);
}

Outcome RunCalculatorInterrupted(const std::vector<std::string>& arguments, std::string_view input,
                                 std::string_view shown) {
  int input_pipe[2];
  int output_pipe[2];
  if (pipe(input_pipe) != 0 || pipe2(output_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::FILE* err = std::tmpfile();
  if (!err) throw std::runtime_error("tmpfile failed");
  Streams streams;
  streams.in = input_pipe[0];
  streams.out = output_pipe[1];
  streams.err = fileno(err);
  streams.parent_end = input_pipe[1];
  const pid_t child = Spawn(arguments, {}, streams);
  close(input_pipe[0]);
  close(output_pipe[1]);

  WriteAll(input_pipe[1], input);
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  char buffer[4096];
  while (outcome.out.find(shown) == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready{output_pipe[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t count = read(output_pipe[0], buffer, sizeof buffer);
    if (count <= 0) break;
    outcome.out.append(buffer, static_cast<std::size_t>(count));
  }
  kill(child, SIGINT);
  close(input_pipe[1]);
  ssize_t count;
  while ((count = read(output_pipe[0], buffer, sizeof buffer)) > 0) {
    outcome.out.append(buffer, static_cast<std::size_t>(count));
  }
  close(output_pipe[0]);
  WaitFor(child, outcome);
  outcome.err = ReadAll(err);
  std::fclose(err);
  return outcome;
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

TerminalSession::TerminalSession(const std::string& home, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment) {
  std::vector<std::string> command = CommandLine(arguments);
  std::vector<std::string> overrides{"HOME=" + home, "TERM=xterm"};
  overrides.insert(overrides.end(), environment.begin(), environment.end());
  std::vector<std::string> variables = Environment(overrides, {"VANTREL_HISTORY"});
  std::vector<char*> argv = Pointers(command);
  std::vector<char*> envp = Pointers(variables);

  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  child_ = forkpty(&terminal_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    // Ctrl-C must reach the calculator also when the test runner ignores SIGINT.
    signal(SIGINT, SIG_DFL);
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
  TypeMore(keys);
}

void TerminalSession::TypeMore(std::string_view keys) {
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
  return WaitForEnd().exit_status;
}

Outcome TerminalSession::WaitForEnd() {
  Outcome outcome;
  // Drain the screen so that the calculator never blocks on a full terminal.
  while (ReadSome(kTimeoutMs)) {
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
  int status = 0;
  while (waitpid(child_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return outcome;  // the destructor kills it
    usleep(10000);
  }
  child_ = -1;
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

}  // namespace vantrel::testing
