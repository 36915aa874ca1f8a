#include "command_line.h"

#include "variable_store.h"

namespace vantrel::calculator {

namespace {

// "NAME=VALUE" of --set.
bool ParsePreset(std::string_view argument, Preset& preset, std::string& error) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  const std::optional<std::string> canonical = VariableStore::CanonicalName(name);
  if (equals == std::string_view::npos || !canonical) {
    error = "--set needs NAME=VALUE with a variable name, not '" + std::string(argument) + "'";
    return false;
  }
  preset = {*canonical, std::string(argument.substr(equals + 1))};
  return true;
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options_ended || (!argument.starts_with("--") && argument != "-h")) {
      options.expressions.emplace_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "--hex") {
      options.hex = true;
    } else if (argument == "--deg") {
      options.degrees = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--set" || argument.starts_with("--set=")) {
      std::string_view value;
      if (argument != "--set") {
        value = argument.substr(6);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        error = "--set needs NAME=VALUE";
        return std::nullopt;
      }
      Preset preset;
      if (!ParsePreset(value, preset, error)) return std::nullopt;
      options.presets.push_back(std::move(preset));
    } else {
      error = "unknown option '" + std::string(argument) + "'";
      return std::nullopt;
    }
  }
  return options;
}

std::string_view HelpText() {
  return R"(Usage: vantrel [OPTION]... [EXPRESSION]...
Evaluate arithmetic expressions and print their values, one per line.

With EXPRESSIONs, evaluates each in order; variables assigned with '=' carry over
to the next. Without, reads one expression per line from standard input; at a
terminal it shows a prompt with line editing and history.

Options:
  --deg             trigonometric functions work in degrees, not radians
  --hex             print integers in hexadecimal as well
  --set NAME=VALUE  preset variable NAME to the value of the expression VALUE
  -h, --help        show this help and exit
  --version         show the version and exit
  --                treat every later argument as an expression

Commands, on a line of their own:
  :deg, :rad        switch degree mode on or off (the prompt shows "deg> ")
  :vars             list the variables
  :help             list these commands
  :quit             stop reading (so does Ctrl-D at the prompt)

A variable never set counts as 0, with a warning. Errors show the expression
with a caret under the position of the error.

Exit status: 0 if every expression evaluated, 1 if any gave an error,
2 for a usage error.

Examples:
  vantrel '2+3*4'                  14
  vantrel 'r=2' '3.14159*r^2'      2, then 12.56636
  vantrel --hex '0xff\4'           63 (0x3f)
  vantrel --deg 'asin 1'           90
)";
}

}  // namespace vantrel::calculator
