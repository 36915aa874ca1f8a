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
// The digits of the display for people, as a spreadsheet shows them.
constexpr int kDefaultSignificantDigits = 15;
// The digit count that stands for the shortest form that reads back, "--digits full".
constexpr int kFullDigits = 0;

struct NumberStyle {
  bool hex = false;                        // whole numbers also in hexadecimal
  int digits = kDefaultSignificantDigits;  // 1 to 17, or kFullDigits
};

// The digit count of --digits and :digits: "full", or a whole number from 1 to 17
// written in decimal.
std::optional<int> ParseDigits(std::string_view text);

// A real rounded to digits (1 to 17) significant digits, trailing zeros dropped, or in
// its own shortest form where that has fewer digits ("0.1", never "0.10000000000000001").
// Plain notation from 0.000001 up to digits places before the point, and for a whole
// number below 1e21 whose every digit is shown exact ("1000000000000000"); scientific
// notation elsewhere ("1.84467440737096e+19", "1e-07"), so no digit shown is invented.
// With kFullDigits: the shortest form that reads back to the same double, plain for
// decimal exponents from -6 to 20, as JavaScript prints numbers. "-0", "inf", "-inf",
// and "nan" for every NaN, since its sign bit carries no meaning.
std::string FormatReal(double r, int digits);

// The hexadecimal that --hex adds to a number, or nothing: for an integer its 32-bit two's
// complement, which an expression reads back as the same integer ("0xffffffff" for -1);
// for a whole real of magnitude below 2^64 its exact value, negative ones with a minus
// ("-0x10"); nothing for other reals.
std::optional<std::string> Hexadecimal(const Value& value);

// A number result as the calculator prints it: "63 (0x3f)" with hex; "?" for a kind
// that is no number.
std::string FormatNumber(const Value& value, const NumberStyle& style);

}  // namespace vantrel::calculator
