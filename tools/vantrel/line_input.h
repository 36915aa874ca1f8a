// Where lines come from when no expression is given on the command line: a terminal,
// with a prompt (and line editing and history where the calculator is built with
// libedit), or else plain lines from standard input.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vantrel::calculator {

class LineInput {
 public:
  LineInput();
  ~LineInput();
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  // What edits the lines at a terminal: "libedit", or "none (built without libedit)".
  static const char* const kEditing;

  bool interactive() const { return terminal_ != nullptr; }

  // The next line without its line ending, or nothing at the end of the input. The
  // prompt is shown only at a terminal.
  std::optional<std::string> Next(const std::string& prompt);

 private:
  struct Terminal;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace vantrel::calculator
