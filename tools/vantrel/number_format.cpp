#include "number_format.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vantrel::calculator {

namespace {

// Plain notation never outside decimal exponents from kPlainExponentMin to
// kPlainExponentMax: from 0.000001 up to 21 digits before the point, the window in which
// JavaScript prints numbers plain, and all of it for --digits full.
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
      precision == 0 ? std::to_chars(text, text + sizeof text, r, std::chars_format::scientific)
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

// The decimal digits of r when it is a whole number, else "": exact, however many.
std::string ExactWhole(double r) {
  if (std::trunc(r) != r) return {};
  char text[400];  // DBL_MAX has 309 digits
  const auto written = std::to_chars(text, text + sizeof text, r, std::chars_format::fixed, 0);
  return std::string(text, written.ptr);
}

constexpr double kTwoTo64 = 18446744073709551616.0;

std::string HexDigits(std::uint64_t magnitude) {
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, magnitude, 16);
  return std::string(digits, written.ptr);
}

}  // namespace

std::optional<int> ParseDigits(std::string_view text) {
  if (text == "full") return kFullDigits;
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
  if (digits == kFullDigits) {
    const bool plain =
        decimal.exponent >= kPlainExponentMin && decimal.exponent <= kPlainExponentMax;
    return plain ? Plain(decimal) : Scientific(decimal);
  }
  // Rounded only where the shortest form has more digits.
  if (decimal.digits.size() > static_cast<std::size_t>(digits)) decimal = ToDecimal(r, digits);
  if (decimal.exponent < kPlainExponentMin || decimal.exponent > kPlainExponentMax) {
    return Scientific(decimal);
  }
  // Up to digits places before the point every digit shown is a rounded true one; beyond,
  // plain notation would fill in zeros, true only when the number is that whole number.
  const std::string plain = Plain(decimal);
  if (decimal.exponent < digits || plain == ExactWhole(r)) return plain;
  return Scientific(decimal);
}

std::optional<std::string> Hexadecimal(const Value& value) {
  if (value.is_real()) {
    const double r = value.as_double();
    if (!(std::fabs(r) < kTwoTo64) || std::trunc(r) != r) return std::nullopt;
    const std::string digits = HexDigits(static_cast<std::uint64_t>(std::fabs(r)));
    return (r < 0 ? "-0x" : "0x") + digits;
  }
  if (value.is_integer()) {
    return "0x" + HexDigits(static_cast<std::uint32_t>(value.as_integer()));
  }
  return std::nullopt;
}

std::string FormatNumber(const Value& value, const NumberStyle& style) {
  // The library's own test order: a real whatever else is set, then an integer.
  std::string text;
  if (value.is_real()) {
    text = FormatReal(value.as_double(), style.digits);
  } else if (value.is_integer()) {
    text = std::to_string(value.as_integer());
  } else {
    return "?";
  }
  if (style.hex) {
    if (const std::optional<std::string> hex = Hexadecimal(value)) text += " (" + *hex + ")";
  }
  return text;
}

}  // namespace vantrel::calculator
