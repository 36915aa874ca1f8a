/*
 * Runs one text at a time, from an argument or an input line, as a command or an expression.
 * RunArgument and RunLine cut off the comment and pass the rest to RunCommand or Evaluate, whose
 * bool travels back to the caller's loop: false ends the run. Bad input only sets the exit status
 * to kErrorResult and lets the run go on, and no later success resets it. Output passes through
 * Write, which makes a failed stream end the run.
 */
#include "session.h"

#include <cerrno>
#include <utility>

#include "error_display.h"
#include "help_text.h"
#include "nul_byte.h"

namespace vantrel::calculator {

namespace {

// A command starts with ':', which can begin no expression.
constexpr char kCommandMark = ':';
// A comment runs from '#', which is no character of the language, to the end of the text.
constexpr char kCommentMark = '#';
constexpr std::string_view kDigits = ":digits";
// The variable that every result replaces, unless the run keeps no answer.
constexpr std::string_view kLastResultName = "ans";

// Words that, alone on an input line, are taken as commands, as bc and most calculators
// take them, unless the session has set a variable of that name.
constexpr std::pair<std::string_view, std::string_view> kBareCommands[] = {
    {"quit", ":quit"}, {"exit", ":quit"}, {"help", ":help"}};

// Strips spaces only, so a tab counts as content. The result is a view into text and lives no
// longer than it.
std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

Session::Session(Host& host, NumberStyle style, bool keep_answer, std::ostream& out,
                 std::ostream& diagnostics)
    : host_(host), style_(style), keep_answer_(keep_answer), out_(out), diagnostics_(diagnostics) {}

bool Session::RunArgument(std::string_view text) {
  line_number_.reset();
  const std::size_t comment = text.find(kCommentMark);
  const std::string_view code = text.substr(0, comment);
  // Without a '#', an empty argument is not passed over but goes on to Evaluate.
  if (comment != std::string_view::npos && TrimBlanks(code).empty()) return true;
  if (code.starts_with(kCommandMark)) return RunCommand(TrimBlanks(code));
  return Evaluate(code);
}

bool Session::RunLine(std::string_view line, std::optional<std::size_t> line_number) {
  line_number_ = line_number;
  // Tested before the comment is cut off, so a NUL inside a comment also refuses the line.
  if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos) {
    ShowNulByte(diagnostics_, line, nul, ErrorLabel());
    status_ = kErrorResult;
    return true;
  }
  const std::string_view code = line.substr(0, line.find(kCommentMark));
  const std::string_view content = TrimBlanks(code);
  if (content.empty()) return true;
  if (content.starts_with(kCommandMark)) return RunCommand(content);
  for (const auto& [word, command] : kBareCommands) {
    if (content == word && !host_.Holds(word)) return RunCommand(command);
  }
  // Passes code, not content, so the text given to ShowError keeps the line's leading blanks.
  return Evaluate(code);
}

std::string Session::Prompt() const { return host_.degrees() ? "deg> " : "> "; }

bool Session::RunCommand(std::string_view command) {
  // The one command with an argument, after a blank.
  if (command == kDigits || command.starts_with(":digits ")) {
    // ":digits  5" leaves "  5" after the name, trimmed to "5"; ":digits" alone leaves nothing,
    // which restores the default.
    return SetDigits(TrimBlanks(command.substr(kDigits.size())));
  }
  if (command == ":deg") {
    host_.set_degrees(true);
  } else if (command == ":rad") {
    host_.set_degrees(false);
  } else if (command == ":hex") {
    style_.hex = true;
  } else if (command == ":dec") {
    style_.hex = false;
  } else if (command == ":vars") {
    return ListVariables();
  } else if (command == ":help") {
    return Write(CommandHelpText());
  } else if (command == ":quit" || command == ":q" || command == ":exit") {
    // The status stays as it was, so quitting after a failed line still exits with 1.
    return false;
  } else {
    CommandFailed("unknown command '" + std::string(command) + "' (:help lists them)");
  }
  return true;
}

bool Session::SetDigits(std::string_view argument) {
  if (argument.empty()) {
    style_.digits = kDefaultSignificantDigits;
    return true;
  }
  const std::optional<int> digits = ParseDigits(argument);
  // Tests whether there is a value, not the value itself: "full" gives kFullDigits, which is 0 and
  // valid.
  if (!digits) {
    CommandFailed(":digits needs full or a whole number from 1 to 17, not '" +
                  std::string(argument) + "'");
    return true;
  }
  style_.digits = *digits;
  return true;
}

std::string Session::ErrorLabel() const {
  return line_number_ ? "line " + std::to_string(*line_number_) : "error";
}

void Session::CommandFailed(std::string_view message) {
  diagnostics_ << "vantrel: " << (line_number_ ? ErrorLabel() + ": " : "") << message << '\n';
  status_ = kErrorResult;
}

bool Session::Evaluate(std::string_view text) {
  const Value result = host_.Evaluate(std::string(text), diagnostics_);
  if (result.is_error()) {
    ShowError(diagnostics_, text, result, ErrorLabel());
    status_ = kErrorResult;
    return true;
  }
  // Stores the unrounded value, so :digits affects only what is printed. An error has returned by
  // now, leaving the previous answer in place.
  if (keep_answer_) host_.Set(kLastResultName, result);
  return Write(FormatNumber(result, style_) + '\n');
}
bool Session::ListVariables() {
  const std::vector<std::pair<std::string, Value>> variables = host_.NamedVariables();
  if (variables.empty()) return Write("no variables\n");
  std::string list;
  for (const auto& [name, value] : variables) {
    list += name + " = " + FormatNumber(value, style_) + '\n';
  }
  return Write(list);
}

bool Session::Write(std::string_view text) {
  write_error_ = WriteFlushed(out_, text);
  if (write_error_ == 0) return true;
  // Replaces an earlier kErrorResult, so a failed write outranks a failed expression.
  status_ = kOutputError;
  return false;
}

int WriteFlushed(std::ostream& out, std::string_view text) {
  // Cleared first, since a leftover errno would otherwise be reported as the reason for this
  // failure.
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  return errno != 0 ? errno : EIO;  // a stream that failed before, or without a reason
}

}  // namespace vantrel::calculator
