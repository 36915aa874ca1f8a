// A NUL byte in an input line. Eval reads a text only up to its first NUL, so such a
// line is refused, with a caret under the NUL, rather than evaluated cut short.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

namespace vantrel::calculator {

// Writes the display of line, refused for the NUL byte at position: the line with each
// NUL shown as ^@, a caret under the first, and the error in words after label, as
// ShowError writes it ("error", or "line 2" for the second line of a file or pipe).
void ShowNulByte(std::ostream& out, std::string_view line, std::size_t position,
                 std::string_view label);

}  // namespace vantrel::calculator
