// Where lines come from when no expression is given on the command line: a terminal,
// with a prompt, line editing and history, or else plain lines from standard input.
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

  bool interactive() const { return terminal_ != nullptr; }

  // The next line without its line ending, or nothing at the end of the input. The
  // prompt is shown only at a terminal.
  std::optional<std::string> Next(const std::string& prompt);

 private:
  struct Terminal;
  std::unique_ptr<Terminal> terminal_;
};

}  // namespace vantrel::calculator
