/*
 * Turns the argument array into an Options value in one pass from left to right. Flags are set
 * directly, while options with a value go through TakeValue, which may move the loop's index on.
 * The first usage error ends the pass with a message in error and no options, even when --help
 * came before it.
 */
#include "command_line.h"

#include "number_format.h"
#include "host.h"

namespace vantrel::calculator {

namespace {

// "NAME=VALUE" of --set.
bool ParsePreset(std::string_view argument, Preset& preset, std::string& error) {
  // The first '=' splits, so "x=y=3" presets x to the expression "y=3". Without one, name is the
  // whole argument, and the test below rejects it.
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
    // The next argument is taken whatever it looks like: "--set --hex" makes "--hex" the value.
    value = i + 1 < argc ? std::optional<std::string_view>(argv[++i]) : std::nullopt;
    return true;
  }
  // Equality was handled above, so a match here is longer than name and the index is in range.
  // "--settle" fails on the '='.
  if (argument.starts_with(name) && argument[name.size()] == '=') {
    // "--digits=" gives an empty value, which is not the same as a missing one.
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
      // One option clears both flags; presets given with --set are still kept.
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
      const std::optional<int> digits = value ? ParseDigits(*value) : std::nullopt;
      if (!digits) {
        error = "--digits needs full or a whole number from 1 to 17" +
                (value ? ", not '" + std::string(*value) + "'" : std::string());
        return std::nullopt;
      }
      // A repeated --digits replaces the earlier one, whereas each --set adds a preset.
      options.digits = *digits;
    } else {
      error = "unknown option '" + std::string(argument) + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace vantrel::calculator
