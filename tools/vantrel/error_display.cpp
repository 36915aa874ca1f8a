#include "error_display.h"

#include <string>

namespace vantrel::calculator {

namespace {

// The codes the evaluator finds carry 0, meaning "no position".
bool HasPosition(int code) {
  return code != VANTREL_ERROR_TOO_FEW_OPERANDS && code != VANTREL_ERROR_CANNOT_APPLY;
}

// Positions are kept in one byte.
constexpr std::size_t kPositionModulus = 256;

// A caret under every offset that the position, counted modulo 256, may stand for.
std::string CaretLine(std::size_t text_length, std::size_t position) {
  std::string line;
  for (std::size_t offset = position; offset <= text_length; offset += kPositionModulus) {
    line.resize(offset, ' ');
    line += '^';
  }
  return line;
}

}  // namespace

void ShowError(std::ostream& out, std::string_view text, const Value& error) {
  const char* const words = error.error_text();
  out << text << '\n';
  if (!HasPosition(error.error_code())) {
    out << "error: " << words << '\n';
    return;
  }
  out << CaretLine(text.size(), error.error_position()) << '\n';
  out << "error: " << words << " at position " << error.error_position();
  if (text.size() >= kPositionModulus) {
    out << " (counted modulo 256 in a text of " << text.size() << " characters)";
  }
  out << '\n';
}

}  // namespace vantrel::calculator
