#include "nul_byte.h"

#include <string>

namespace vantrel::calculator {

void ShowNulByte(std::ostream& out, std::string_view line, std::size_t position,
                 std::string_view label) {
  std::string shown;
  for (const char c : line) {
    if (c == '\0') {
      shown += "^@";  // as cat -v and less show it; a terminal shows a NUL as nothing
    } else {
      shown += c;
    }
  }
  out << shown << '\n'
      << std::string(position, ' ') << "^\n"
      << label << ": NUL byte at position " << position << '\n';
}

}  // namespace vantrel::calculator
