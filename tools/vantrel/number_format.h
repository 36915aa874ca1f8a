// How the calculator writes numbers.
#pragma once

#include <cstdint>
#include <string>

#include "vantrel.h"

namespace vantrel::calculator {

// The shortest text that reads back to the same double: "0.1", "1e+300", "-0", "inf",
// "-inf"; every NaN is "nan", since its sign bit carries no meaning.
std::string FormatReal(double r);

// Decimal; with hex also the 32-bit two's complement in hexadecimal, which an expression
// reads back as the same integer: "-1 (0xffffffff)".
std::string FormatInteger(int32_t i, bool hex);

// A number result as the calculator prints it; "?" for a kind that is no number.
std::string FormatNumber(const value_t& value, bool hex);

}  // namespace vantrel::calculator
