// How the calculator writes numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vantrel.hpp"

namespace vantrel::calculator {

// The most significant digits a double needs to read back; also the most --digits takes.
constexpr int kMaxSignificantDigits = 17;

struct NumberStyle {
  bool hex = false;  // integers also in hexadecimal
  int digits = 0;    // reals with at most this many significant digits; 0: the shortest form
};

// The digit count of --digits and :digits, a whole number from 1 to 17 written in decimal.
std::optional<int> ParseSignificantDigits(std::string_view text);

// A real in the shortest form that reads back to the same double, or with digits (1 to
// 17) rounded to at most that many significant digits. Plain decimal notation when the
// decimal exponent lies from -6 to 20 ("100000", "0.0001", "100000000000000000000"),
// scientific notation outside ("1e+21", "1e-07"); "-0", "inf", "-inf", and "nan" for every
// NaN, since its sign bit carries no meaning.
std::string FormatReal(double r, int digits = 0);

// Decimal; with hex also the 32-bit two's complement in hexadecimal, which an expression
// reads back as the same integer: "-1 (0xffffffff)".
std::string FormatInteger(int32_t i, bool hex);

// A number result as the calculator prints it; "?" for a kind that is no number.
std::string FormatNumber(const Value& value, const NumberStyle& style);

}  // namespace vantrel::calculator
