#include "parse/number_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>

#include "base/attributes.h"
#include "fpu/rounding_scope.h"
#include "parse/char_class.h"
#include "value/record.h"

namespace vantrel {

namespace {

using namespace char_class;

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 'e' or 'E': setting bit 5 lower-cases a letter and leaves no other byte at 'e'.
bool IsExponentLetter(char c) { return (c | 0x20) == 'e'; }

// Whether a decimal form that no finite non-zero double holds lies above that range
// rather than below it: then the power of ten of its leading digit is positive.
bool AboveDoubleRange(const char* first, const char* last) {
  const char* p = first;
  while (p < last && *p == '0') ++p;
  int64_t lead = -1;  // the power of ten of the leading non-zero digit
  for (; p < last && Is(*p, kDigit); ++p) ++lead;
  if (lead < 0 && p < last && *p == '.') {
    for (++p; p < last && *p == '0'; ++p) --lead;
  }
  while (p < last && !IsExponentLetter(*p)) ++p;
  if (p == last) return lead > 0;
  const bool negative = *++p == '-';
  p += *p == '-' || *p == '+';
  int64_t exponent = 0;  // saturated far beyond any power that a double can reach
  for (; p < last; ++p) exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), int64_t{1} << 40);
  return lead + (negative ? -exponent : exponent) > 0;
}

// Everything but the short decimals, correctly rounded to nearest (a call computes in the
// default modes, whatever the host set); out-of-range literals become an infinity or
// zero. Out of line, so that ReadNumber stays small enough to be inlined.
VANTREL_OUT_OF_LINE double ConvertDecimal(const char* first, const char* last) {
  const NearestRoundingScope nearest;
  double value = 0.0;
  if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range) {
    value = AboveDoubleRange(first, last) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

// The digits after "0x" as a 32-bit integer, wrapped: only the last eight digits count.
// Out of line, being the rarer form; the decimal reader is inlined into ReadNumber, as
// ReadNumber is into the converter's loop.
VANTREL_OUT_OF_LINE NumberLexeme ReadHexadecimal(const char* digits, bool negative) {
  const char* q = digits;
  if (HexDigitValue(*q) < 0) return {{}, q};
  uint32_t value = 0;
  for (int digit; (digit = HexDigitValue(*q)) >= 0; ++q) value = value * 16 + uint32_t(digit);
  if (negative) value = 0u - value;
  return {IntegerRecord(int32_t(value)), q};
}

// The decimal form only: digits, at most one '.', digits, at least one digit in all, then
// an exponent only when a digit follows the 'e' and its sign. Measuring the extent here
// keeps the conversion from reading anything beyond it; the digits are gathered on the
// way for the common short case.
VANTREL_ALWAYS_INLINE NumberLexeme ReadDecimal(const char* digits, bool negative) {
  uint64_t mantissa = 0;  // wraps beyond 19 digits; then it is not used
  auto gather = [&](const char* from) {
    for (; Is(*from, kDigit); ++from) mantissa = mantissa * 10 + uint64_t(*from - '0');
    return from;
  };
  const char* q = gather(digits);
  const ptrdiff_t integer_digits = q - digits;
  // The common case first: a whole number of up to 15 digits, which a double holds
  // exactly, ends at the first character that is no digit, '.' or exponent.
  if (*q != '.' && !IsExponentLetter(*q) && integer_digits >= 1 && integer_digits <= 15) {
    const double value = static_cast<double>(static_cast<int64_t>(mantissa));  // below 2^63
    return {RealRecord(negative ? -value : value), q};
  }
  ptrdiff_t fraction_digits = 0;
  if (*q == '.') {
    const char* fraction = q + 1;
    q = gather(fraction);
    fraction_digits = q - fraction;
  }
  const ptrdiff_t all_digits = integer_digits + fraction_digits;
  if (all_digits == 0) return {{}, digits};
  bool has_exponent = false;
  if (IsExponentLetter(*q)) {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (Is(*e, kDigit)) {
      while (Is(*e, kDigit)) ++e;
      q = e;
      has_exponent = true;
    }
  }
  // Up to 19 digits the gathered mantissa is exact; up to 2^53 so is its double.
  const bool short_form = !has_exponent && all_digits <= 19 && mantissa <= (uint64_t{1} << 53);
  double value;
  if (short_form && fraction_digits == 0) {
    value = static_cast<double>(mantissa);  // exact: no rounding, whatever the mode
  } else if (short_form && fraction_digits <= 22) {
    // Both the digits and the power of ten are exact doubles, so one division, rounded to
    // nearest as every call computes, gives the correctly rounded value.
    value = static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
  } else {
    value = ConvertDecimal(digits, q);
  }
  return {RealRecord(negative ? -value : value), q};
}

}  // namespace

NumberLexeme ReadNumber(const char* p) {
  const bool negative = *p == '-';
  const char* digits = p + (*p == '-' || *p == '+');
  if (digits[0] == '0' && digits[1] == 'x') return ReadHexadecimal(digits + 2, negative);
  return ReadDecimal(digits, negative);
}

}  // namespace vantrel
