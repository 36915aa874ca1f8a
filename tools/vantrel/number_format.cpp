#include "number_format.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vantrel::calculator {

namespace {

// Plain notation for decimal exponents from kPlainExponentMin to kPlainExponentMax: from
// 0.000001 up to 21 digits before the point, as JavaScript prints numbers.
constexpr int kPlainExponentMin = -6;
constexpr int kPlainExponentMax = 20;

// A finite real as sign, significant digits without trailing zeros, and the decimal
// exponent of the first digit: -1250 is {true, "125", 3}.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// The shortest digits that read back to r, or (precision 1 to 17) r rounded to that many.
Decimal ToDecimal(double r, int precision) {
  char text[48];  // the longest, "-1.2345678901234567e-308", has 24
  const auto written =
      precision == 0
          ? std::to_chars(text, text + sizeof text, r, std::chars_format::scientific)
          : std::to_chars(text, text + sizeof text, r, std::chars_format::scientific,
                          precision - 1);
  const std::string_view scientific(text, static_cast<std::size_t>(written.ptr - text));
  const std::size_t e = scientific.find('e');

  Decimal decimal;
  decimal.negative = scientific.front() == '-';
  for (const char c : scientific.substr(0, e)) {
    if (c >= '0' && c <= '9') decimal.digits += c;
  }
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  std::string_view exponent = scientific.substr(e + 1);
  if (exponent.front() == '+') exponent.remove_prefix(1);  // from_chars takes no plus sign
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), decimal.exponent);
  return decimal;
}

// "1.25e+07", "1e-07": as printf's %e writes it, with at least two exponent digits.
std::string Scientific(const Decimal& decimal) {
  std::string text = decimal.negative ? "-" : "";
  text += decimal.digits.front();
  if (decimal.digits.size() > 1) {
    text += '.';
    text.append(decimal.digits, 1);
  }
  const int magnitude = decimal.exponent < 0 ? -decimal.exponent : decimal.exponent;
  text += decimal.exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

// "12500000", "0.0000125", "1.25": the digits placed around the point by the exponent.
std::string Plain(const Decimal& decimal) {
  const std::string& digits = decimal.digits;
  std::string text = decimal.negative ? "-" : "";
  if (decimal.exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-decimal.exponent - 1), '0');
    return text + digits;
  }
  const auto whole = static_cast<std::size_t>(decimal.exponent) + 1;
  if (digits.size() <= whole) return text + digits + std::string(whole - digits.size(), '0');
  return text + digits.substr(0, whole) + '.' + digits.substr(whole);
}

}  // namespace

std::optional<int> ParseSignificantDigits(std::string_view text) {
  int count = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), count);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || count < 1 ||
      count > kMaxSignificantDigits) {
    return std::nullopt;
  }
  return count;
}

std::string FormatReal(double r, int digits) {
  if (std::isnan(r)) return "nan";
  if (std::isinf(r)) return r < 0 ? "-inf" : "inf";
  Decimal decimal = ToDecimal(r, 0);
  // Rounded only where the shortest form has more digits: a value is never shown with
  // more digits than it needs ("0.1", not "0.10000000000000001", at 17).
  if (digits > 0 && decimal.digits.size() > static_cast<std::size_t>(digits)) {
    decimal = ToDecimal(r, digits);
  }
  const bool plain = decimal.exponent >= kPlainExponentMin && decimal.exponent <= kPlainExponentMax;
  return plain ? Plain(decimal) : Scientific(decimal);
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

std::string FormatNumber(const Value& value, const NumberStyle& style) {
  // The library's own test order: a real whatever else is set, then an integer.
  if (value.is_real()) return FormatReal(value.as_double(), style.digits);
  if (value.is_integer()) return FormatInteger(value.as_integer(), style.hex);
  return "?";
}

}  // namespace vantrel::calculator
