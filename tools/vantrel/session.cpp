#include "session.h"

#include <cerrno>

#include "error_display.h"

namespace vantrel::calculator {

namespace {

// A command starts with ':', which can begin no expression.
constexpr char kCommandMark = ':';
constexpr std::string_view kDigits = ":digits";
// The variable that every result replaces, unless the run keeps no answer.
constexpr std::string_view kLastResultName = "ans";

constexpr std::string_view kCommandHelp =
    ":deg       trigonometric functions work in degrees\n"
    ":rad       trigonometric functions work in radians\n"
    ":digits N  show reals with at most N significant digits (1 to 17)\n"
    ":digits    show reals in the shortest form that reads back\n"
    ":vars      list the variables\n"
    ":help      list these commands\n"
    ":quit, :q  stop\n";

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

Session::Session(Host& host, NumberStyle style, bool keep_answer, std::ostream& out,
                 std::ostream& diagnostics)
    : host_(host), style_(style), keep_answer_(keep_answer), out_(out),
      diagnostics_(diagnostics) {}

bool Session::RunArgument(std::string_view text) {
  if (text.starts_with(kCommandMark)) return RunCommand(TrimBlanks(text));
  return Evaluate(text);
}

bool Session::RunLine(std::string_view line) {
  const std::string_view content = TrimBlanks(line);
  if (content.empty()) return true;
  if (content.starts_with(kCommandMark)) return RunCommand(content);
  return Evaluate(line);
}

std::string Session::Prompt() const { return host_.degrees() ? "deg> " : "> "; }

bool Session::RunCommand(std::string_view command) {
  // The one command with an argument, after a blank.
  if (command == kDigits || command.starts_with(":digits ")) {
    return SetDigits(TrimBlanks(command.substr(kDigits.size())));
  }
  if (command == ":deg") {
    host_.set_degrees(true);
  } else if (command == ":rad") {
    host_.set_degrees(false);
  } else if (command == ":vars") {
    return ListVariables();
  } else if (command == ":help") {
    return Write(kCommandHelp);
  } else if (command == ":quit" || command == ":q") {
    return false;
  } else {
    diagnostics_ << "vantrel: unknown command '" << command << "' (:help lists them)\n";
    status_ = kErrorResult;
  }
  return true;
}

bool Session::SetDigits(std::string_view argument) {
  if (argument.empty()) {
    style_.digits = 0;
    return true;
  }
  const std::optional<int> digits = ParseSignificantDigits(argument);
  if (!digits) {
    diagnostics_ << "vantrel: :digits needs a whole number from 1 to 17, not '" << argument
                 << "'\n";
    status_ = kErrorResult;
    return true;
  }
  style_.digits = *digits;
  return true;
}

bool Session::Evaluate(std::string_view text) {
  const Value result = host_.Evaluate(std::string(text), diagnostics_);
  if (result.is_error()) {
    ShowError(diagnostics_, text, result);
    status_ = kErrorResult;
    return true;
  }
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
  status_ = kOutputError;
  return false;
}

int WriteFlushed(std::ostream& out, std::string_view text) {
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  return errno != 0 ? errno : EIO;  // a stream that failed before, or without a reason
}

}  // namespace vantrel::calculator
