// The calculator's command line: options and expressions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "number_format.h"

namespace vantrel::calculator {

struct Preset {
  std::string name;        // canonical, as the host keeps it
  std::string expression;  // evaluated for the preset's value
};

struct Options {
  bool hex = false;
  bool degrees = false;
  int digits = kDefaultSignificantDigits;  // of reals shown, or kFullDigits
  bool constants = true;                   // pi and e from the start; --no-presets turns them off
  bool keep_answer = true;  // ans replaced by every result; --no-presets turns it off
  bool help = false;
  bool version = false;
  std::vector<Preset> presets;           // in command-line order
  std::vector<std::string> expressions;  // in command-line order
};

// Options may stand anywhere and hold for the whole run; "--" ends them. Any other
// argument, also one that starts with a single '-' ("-2+3"), is an expression. Nothing
// is returned for a usage error, which error then describes.
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error);

}  // namespace vantrel::calculator
