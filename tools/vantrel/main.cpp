// vantrel: a calculator on the Vantrel library.
#include <iostream>

#include "command_line.h"
#include "error_display.h"
#include "host.h"
#include "line_input.h"
#include "session.h"
#include "variable_store.h"

using namespace vantrel::calculator;

namespace {

// Gives each --set variable its value; false, after showing why, when one fails.
bool ApplyPresets(const Options& options, VariableStore& store) {
  for (const Preset& preset : options.presets) {
    const value_t value = EvaluateWith(store, preset.expression, std::cerr);
    if (value.kind == VT_KIND_ERROR) {
      std::cerr << "vantrel: --set " << preset.name << ": the value does not evaluate\n";
      ShowError(std::cerr, preset.expression, value);
      return false;
    }
    store.Set(preset.name, value);
  }
  return true;
}

void RunLines(Session& session) {
  LineInput input;
  while (const std::optional<std::string> line = input.Next(session.Prompt())) {
    if (!session.RunLine(*line)) break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const std::optional<Options> options = ParseCommandLine(argc, argv, error);
  if (!options) {
    std::cerr << "vantrel: " << error << "\nTry 'vantrel --help' for more information.\n";
    return kUsageError;
  }
  if (options->help) {
    std::cout << HelpText();
    return kAllEvaluated;
  }
  if (options->version) {
    std::cout << "vantrel " VANTREL_VERSION "\nline editing: " << LineInput::kEditing << '\n';
    return kAllEvaluated;
  }

  VariableStore store;
  store.set_degrees(options->degrees);
  if (!ApplyPresets(*options, store)) return kUsageError;

  Session session(store, options->hex, std::cout, std::cerr);
  if (options->expressions.empty()) {
    RunLines(session);
  } else {
    for (const std::string& expression : options->expressions) {
      if (!session.RunArgument(expression)) break;
    }
  }
  return session.exit_status();
}
