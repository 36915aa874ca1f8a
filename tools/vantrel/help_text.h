// What the calculator says about itself: --help, and :help at the prompt.
#pragma once

#include <string>

namespace vantrel::calculator {

// The text of --help: usage, options, and the text of :help among the rest.
std::string UsageText();

// The text of :help, in a screenful: the commands, the operators from loosest to
// tightest, the functions and the number syntax.
std::string CommandHelpText();

}  // namespace vantrel::calculator
