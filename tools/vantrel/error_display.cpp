#include "error_display.h"

#include <string>

#include "error_location.h"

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

void ShowError(std::ostream& out, std::string_view text, const Value& error,
               std::string_view label) {
  out << text << '\n';
  if (const std::optional<ErrorCause> cause = FindErrorCause(text, error.error_code())) {
    out << std::string(cause->position, ' ') << "^\n"
        << label << ": " << cause->words << " at position " << cause->position
        << (cause->advice.empty() ? "" : "; " + cause->advice) << '\n';
    return;
  }
  if (!HasPosition(error.error_code())) {
    out << label << ": " << error.error_text() << '\n';
    return;
  }
  out << CaretLine(text.size(), error.error_position()) << '\n';
  out << label << ": " << error.error_text() << " at position " << error.error_position();
  if (text.size() >= kPositionModulus) {
    out << " (counted modulo 256 in a text of " << text.size() << " characters)";
  }
  out << '\n';
}

}  // namespace vantrel::calculator
