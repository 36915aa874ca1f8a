#include "error_display.h"

#include <string>

namespace vantrel::calculator {

namespace {

struct ErrorCode {
  char code;
  std::string_view words;
  bool has_position;  // the evaluator's codes carry 0, meaning "no position"
};

constexpr ErrorCode kErrorCodes[] = {
    {'!', "unexpected character", true},   {'"', "operand expected", true},
    {'#', "operator expected", true},      {'$', "bracket mismatch", true},
    {'%', "malformed number", true},       {'&', "out of memory", true},
    {'A', "too few operands", false},      {'B', "cannot apply operation", false},
};

// Positions are kept in one byte.
constexpr std::size_t kPositionModulus = 256;

const ErrorCode* FindErrorCode(char code) {
  for (const ErrorCode& entry : kErrorCodes) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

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

void ShowError(std::ostream& out, std::string_view text, const value_t& error) {
  const char code = static_cast<char>(error.code);
  const ErrorCode* entry = FindErrorCode(code);
  out << text << '\n';
  if (!entry) {
    out << "error: unknown error code '" << code << "'\n";
    return;
  }
  if (!entry->has_position) {
    out << "error: " << entry->words << '\n';
    return;
  }
  out << CaretLine(text.size(), error.position) << '\n';
  out << "error: " << entry->words << " at position " << unsigned{error.position};
  if (text.size() >= kPositionModulus) {
    out << " (counted modulo 256 in a text of " << text.size() << " characters)";
  }
  out << '\n';
}

}  // namespace vantrel::calculator
