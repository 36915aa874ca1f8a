#include "number_format.h"

#include <charconv>
#include <cmath>

namespace vantrel::calculator {

std::string FormatReal(double r) {
  if (std::isnan(r)) return "nan";
  char text[32];  // the longest shortest form, "-2.2250738585072014e-308", has 24
  const auto written = std::to_chars(text, text + sizeof text, r);
  return std::string(text, written.ptr);
}

std::string FormatInteger(int32_t i, bool hex) {
  std::string text = std::to_string(i);
  if (hex) {
    char digits[8];
    const auto written = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<uint32_t>(i), 16);
    text += " (0x" + std::string(digits, written.ptr) + ")";
  }
  return text;
}

std::string FormatNumber(const value_t& value, bool hex) {
  // The library's own test order: a real whatever else is set, then an integer.
  if (value.kind & VT_REAL) return FormatReal(value.rval);
  if (value.kind & VT_INT) return FormatInteger(value.ival, hex);
  return "?";
}

}  // namespace vantrel::calculator
