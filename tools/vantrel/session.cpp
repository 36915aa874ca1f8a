#include "session.h"

#include "error_display.h"
#include "host.h"
#include "number_format.h"

namespace vantrel::calculator {

namespace {

// A command starts with ':', which can begin no expression.
constexpr char kCommandMark = ':';

constexpr std::string_view kCommandHelp =
    ":deg   trigonometric functions work in degrees\n"
    ":rad   trigonometric functions work in radians\n"
    ":vars  list the variables\n"
    ":help  list these commands\n"
    ":quit  stop\n";

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

Session::Session(VariableStore& store, bool hex, std::ostream& out, std::ostream& diagnostics)
    : store_(store), hex_(hex), out_(out), diagnostics_(diagnostics) {}

bool Session::RunArgument(std::string_view text) {
  if (text.starts_with(kCommandMark)) return RunCommand(TrimBlanks(text));
  Evaluate(text);
  return true;
}

bool Session::RunLine(std::string_view line) {
  const std::string_view content = TrimBlanks(line);
  if (content.empty()) return true;
  if (content.starts_with(kCommandMark)) return RunCommand(content);
  Evaluate(line);
  return true;
}

std::string Session::Prompt() const { return store_.degrees() ? "deg> " : "> "; }

bool Session::RunCommand(std::string_view command) {
  if (command == ":deg") {
    store_.set_degrees(true);
  } else if (command == ":rad") {
    store_.set_degrees(false);
  } else if (command == ":vars") {
    ListVariables();
  } else if (command == ":help") {
    out_ << kCommandHelp << std::flush;
  } else if (command == ":quit" || command == ":q") {
    return false;
  } else {
    diagnostics_ << "vantrel: unknown command '" << command << "' (:help lists them)\n";
    status_ = kErrorResult;
  }
  return true;
}

void Session::Evaluate(std::string_view text) {
  const value_t result = EvaluateWith(store_, std::string(text), diagnostics_);
  if (result.kind == VT_KIND_ERROR) {
    ShowError(diagnostics_, text, result);
    status_ = kErrorResult;
    return;
  }
  // Flushed at once, so that results and messages on the terminal keep their order.
  out_ << FormatNumber(result, hex_) << '\n' << std::flush;
}

void Session::ListVariables() {
  for (const auto& [name, value] : store_.variables()) {
    out_ << name << " = " << FormatNumber(value, hex_) << '\n';
  }
  out_ << std::flush;
}

}  // namespace vantrel::calculator
