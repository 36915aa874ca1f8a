// vantrel: a calculator on the Vantrel library.
#include <cerrno>
#include <cstring>
#include <iostream>

#include "command_line.h"
#include "error_display.h"
#include "help_text.h"
#include "host.h"
#include "line_input.h"
#include "session.h"

using namespace vantrel::calculator;

namespace {

// Gives each --set variable its value; false, after showing why, when one fails.
bool ApplyPresets(const Options& options, Host& host) {
  for (const Preset& preset : options.presets) {
    const vantrel::Value value = host.Evaluate(preset.expression, std::cerr);
    if (value.is_error()) {
      std::cerr << "vantrel: --set " << preset.name << ": the value does not evaluate\n";
      ShowError(std::cerr, preset.expression, value);
      return false;
    }
    host.Set(preset.name, value);
  }
  return true;
}

void RunLines(Session& session) {
  LineInput input;
  std::size_t line_number = 0;
  while (const std::optional<std::string> line = input.Next(session.Prompt())) {
    ++line_number;
    const auto number = input.interactive() ? std::nullopt : std::optional(line_number);
    if (!session.RunLine(*line, number)) break;
  }
}

// The status of a run whose standard output failed with error. A reader that went away
// (the pipe closed, as by "| head") is no failure worth a message.
int OutputFailed(int error) {
  if (error != EPIPE) {
    std::cerr << "vantrel: cannot write to standard output: " << std::strerror(error) << '\n';
  }
  return kOutputError;
}

// Writes a text that ends the run, such as --help.
int WriteAndExit(std::string_view text) {
  const int error = WriteFlushed(std::cout, text);
  return error == 0 ? kAllEvaluated : OutputFailed(error);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> options = ParseCommandLine(argc, argv, error);
  if (!options) {
    std::cerr << "vantrel: " << error << "\nTry 'vantrel --help' for more information.\n";
    return kUsageError;
  }
  if (options->help) return WriteAndExit(UsageText());
  if (options->version) {
    return WriteAndExit(
        "vantrel " VANTREL_VERSION "\nline editing: " + std::string(LineInput::kEditing) + '\n');
  }

  Host host;
  host.set_degrees(options->degrees);
  if (options->constants) host.SetConstants();
  if (!ApplyPresets(*options, host)) return kUsageError;

  Session session(host, {options->hex, options->digits}, options->keep_answer, std::cout,
                  std::cerr);
  if (options->expressions.empty()) {
    RunLines(session);
  } else {
    for (const std::string& expression : options->expressions) {
      if (!session.RunArgument(expression)) break;
    }
  }
  if (session.write_error() != 0) return OutputFailed(session.write_error());
  return session.exit_status();
}
