// One run of the calculator: evaluates expressions and runs commands against one
// variable store, prints each result, and keeps the exit status.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "variable_store.h"

namespace vantrel::calculator {

enum ExitStatus { kAllEvaluated = 0, kErrorResult = 1, kUsageError = 2 };

class Session {
 public:
  // Results go to out; error displays and warnings to diagnostics.
  Session(VariableStore& store, bool hex, std::ostream& out, std::ostream& diagnostics);

  // An expression or a command from the command line. False when it asks to stop.
  bool RunArgument(std::string_view text);
  // The same for an input line, where blank lines are passed over.
  bool RunLine(std::string_view line);

  // Shows degree mode, which the user switches at the prompt.
  std::string Prompt() const;
  ExitStatus exit_status() const { return status_; }

 private:
  bool RunCommand(std::string_view command);
  void Evaluate(std::string_view text);
  void ListVariables();

  VariableStore& store_;
  bool hex_;
  std::ostream& out_;
  std::ostream& diagnostics_;
  ExitStatus status_ = kAllEvaluated;
};

}  // namespace vantrel::calculator
