#include "command_line.h"

#include "number_format.h"
#include "host.h"

namespace vantrel::calculator {

namespace {

// "NAME=VALUE" of --set.
bool ParsePreset(std::string_view argument, Preset& preset, std::string& error) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  const std::optional<std::string> canonical = Host::CanonicalName(name);
  if (equals == std::string_view::npos || !canonical) {
    error = "--set needs NAME=VALUE with a variable name, not '" + std::string(argument) + "'";
    return false;
  }
  preset = {*canonical, std::string(argument.substr(equals + 1))};
  return true;
}

// The value of an option that takes one, as "--name VALUE" or "--name=VALUE"; false
// when argument is not that option. Nothing in value when it is missing.
bool TakeValue(std::string_view name, int argc, const char* const* argv, int& i,
               std::optional<std::string_view>& value) {
  const std::string_view argument = argv[i];
  if (argument == name) {
    value = i + 1 < argc ? std::optional<std::string_view>(argv[++i]) : std::nullopt;
    return true;
  }
  if (argument.starts_with(name) && argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
  Options options;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::optional<std::string_view> value;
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
    } else if (argument == "--no-presets") {
      options.constants = false;
      options.keep_answer = false;
    } else if (TakeValue("--set", argc, argv, i, value)) {
      Preset preset;
      if (!value) {
        error = "--set needs NAME=VALUE";
        return std::nullopt;
      }
      if (!ParsePreset(*value, preset, error)) return std::nullopt;
      options.presets.push_back(std::move(preset));
    } else if (TakeValue("--digits", argc, argv, i, value)) {
      const std::optional<int> digits = value ? ParseSignificantDigits(*value) : std::nullopt;
      if (!digits) {
        error = "--digits needs a whole number from 1 to 17" +
                (value ? ", not '" + std::string(*value) + "'" : std::string());
        return std::nullopt;
      }
      options.digits = *digits;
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
terminal it shows a prompt, with line editing and history where it is built with
libedit (--version says).

Options:
  --deg             trigonometric functions work in degrees, not radians
  --hex             print integers in hexadecimal as well
  --digits N        show reals rounded to at most N significant digits (1 to 17);
                    the values themselves keep every bit
  --set NAME=VALUE  preset variable NAME to the value of the expression VALUE
  --no-presets      start without the variables pi and e, and keep no ans
  -h, --help        show this help and exit
  --version         show the version and the line editing, and exit
  --                treat every later argument as an expression

Commands, on a line of their own:
  :deg, :rad        switch degree mode on or off (the prompt shows "deg> ")
  :digits N         show reals with at most N significant digits
  :digits           show reals in the shortest form that reads back
  :vars             list the variables
  :help             list these commands
  :quit, :q         stop reading (so does Ctrl-D on an empty line at the prompt)

At the prompt, Ctrl-C abandons the line being typed (built with libedit; without
it, Ctrl-C ends the run).

Variables: pi and e are preset, and ans holds the last result; all three may be
assigned like any other. A variable never set counts as 0, with a warning.
Errors show the expression with a caret under the position of the error.

Reals print in the shortest form that reads back to the same value, in plain
notation from 0.000001 to 21 digits before the point (100000, 0.0001), in
scientific notation outside (1e+21, 1e-07).

Environment:
  VANTREL_HISTORY   the history file of the prompt (empty: keep none);
                    without it, ~/.vantrel_history

Exit status: 0 if every expression evaluated, 1 if any gave an error (or a
command was unknown or had a bad argument), 2 for a usage error, 3 if the
output could not be written.

Examples:
  vantrel '2+3*4'                  14
  vantrel 'r=2' 'pi*r^2'           2, then 12.566370614359172
  vantrel --digits 3 'pi*2^2'      12.6
  vantrel '0.1+0.2' 'ans*10'       0.30000000000000004, then 3.0000000000000004
  vantrel --hex '0xff\4'           63 (0x3f)
  vantrel --deg 'asin 1'           90

See vantrel(1) for more.
)";
}

}  // namespace vantrel::calculator
