// One run of the calculator: evaluates expressions and runs commands against one host,
// prints each result, and keeps the exit status.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "number_format.h"
#include "host.h"

namespace vantrel::calculator {

enum ExitStatus { kAllEvaluated = 0, kErrorResult = 1, kUsageError = 2, kOutputError = 3 };

// Writes text to out and flushes it, so that results and messages on a terminal keep
// their order. The errno of the failure when out cannot be written, else 0.
int WriteFlushed(std::ostream& out, std::string_view text);

class Session {
 public:
  // Results go to out; error displays and warnings to diagnostics. With keep_answer,
  // every result is also stored as ans.
  Session(Host& host, NumberStyle style, bool keep_answer, std::ostream& out,
          std::ostream& diagnostics);

  // An expression or a command from the command line; '#' starts a comment, and an
  // argument of only a comment does nothing. False when the run should stop: a command
  // asked so, or out could not be written.
  bool RunArgument(std::string_view text);
  // The same for an input line, where blank lines are passed over, and quit, exit and
  // help alone are the commands unless the session has set a variable of that name.
  // Errors name the line_number of a line from a file or pipe; a line typed at the
  // prompt has none.
  bool RunLine(std::string_view line, std::optional<std::size_t> line_number);

  // Shows degree mode, which the user switches at the prompt.
  std::string Prompt() const;
  ExitStatus exit_status() const { return status_; }
  // The errno of the failed write once out could not be written, else 0.
  int write_error() const { return write_error_; }

 private:
  bool RunCommand(std::string_view command);
  bool Evaluate(std::string_view text);
  bool ListVariables();
  bool SetDigits(std::string_view argument);
  // "error", or "line 2" for the second line of input from a file or pipe.
  std::string ErrorLabel() const;
  // Reports a command that could not run, after "vantrel: " and the line's number.
  void CommandFailed(std::string_view message);
  // WriteFlushed to out; false, with the exit status set, when out fails.
  bool Write(std::string_view text);

  Host& host_;
  NumberStyle style_;
  bool keep_answer_;
  std::ostream& out_;
  std::ostream& diagnostics_;
  std::optional<std::size_t> line_number_;  // of the input line being run
  ExitStatus status_ = kAllEvaluated;
  int write_error_ = 0;
};

}  // namespace vantrel::calculator
