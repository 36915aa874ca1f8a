#include "parse/tokenizer.h"

#include <fast_float/fast_float.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cstring>

#include "eval/operation.h"
#include "parse/char_class.h"
#include "parse/token.h"

namespace vantrel {

namespace {

using namespace char_class;

ReadResult Fail(CompileException& error, uint8_t code, const char* at, const char* start) {
  error = ErrorAt(code, at, start);
  return ReadResult::kError;
}

// The built-in names hash without collision into 32 slots by one multiplication, so a
// name is checked against at most one candidate.
constexpr uint64_t kNameHashMultiplier = 0x297a21d76bc78bf5;
constexpr unsigned kNameHashBits = 5;
constexpr size_t NameSlot(uint64_t word) { return (word * kNameHashMultiplier) >> (64 - kNameHashBits); }

struct NameSlotEntry {
  uint64_t word;  // 0 marks an empty slot: no name packs to 0
  const FunctionInfo* function;
};

inline constexpr auto kFunctionSlots = [] {
  std::array<NameSlotEntry, size_t{1} << kNameHashBits> slots{};
  for (const FunctionInfo& function : kFunctions) {
    const uint64_t word = PackName(function.name);
    slots[NameSlot(word)] = {word, &function};
  }
  return slots;
}();

static_assert([] {
  size_t used = 0;
  for (const NameSlotEntry& slot : kFunctionSlots) used += slot.word != 0;
  return used == std::size(kFunctions);
}(), "the function names must hash without collision");

const FunctionInfo* FindFunction(uint64_t word) {
  const NameSlotEntry& slot = kFunctionSlots[NameSlot(word)];
  return slot.word == word ? slot.function : nullptr;
}

inline constexpr auto kBinaryByChar = [] {
  std::array<const BinaryInfo*, 256> table{};
  for (const BinaryInfo& info : kBinaryOperators) table[uint8_t(info.symbol)] = &info;
  return table;
}();

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Everything but the short decimals, correctly rounded; out-of-range literals come back
// as an infinity or zero, which is the value wanted. Out of line, so that ReadNumber
// stays small enough to be inlined.
[[gnu::noinline]] double ConvertDecimal(const char* first, const char* last) {
  double value = 0.0;
  fast_float::from_chars(first, last, value);
  return value;
}

// A number at p: hexadecimal after "0x", else decimal. p stands on a digit or '.', or on
// a sign directly before one.
ReadResult ReadNumber(value_t& token, const char*& cursor, const char* p, const char* start,
                      CompileException& error) {
  const bool negative = *p == '-';
  const char* digits = p + (*p == '-' || *p == '+');

  if (digits[0] == '0' && digits[1] == 'x') {
    const char* q = digits + 2;
    if (HexDigitValue(*q) < 0) return Fail(error, error_code::kMalformedNumber, q, start);
    uint32_t value = 0;  // wraps: only the last eight digits count
    for (int digit; (digit = HexDigitValue(*q)) >= 0; ++q) value = value * 16 + uint32_t(digit);
    if (negative) value = 0u - value;
    token = MakeInteger(static_cast<int32_t>(value));
    cursor = SkipBlanks(q);
    return ReadResult::kOperand;
  }

  // The decimal form only: digits, at most one '.', digits, at least one digit in all,
  // then an exponent only when a digit follows the 'e' and its sign. Measuring the extent
  // here keeps the conversion from reading anything beyond it; the digits are gathered on
  // the way for the common short case.
  const char* q = digits;
  uint64_t mantissa = 0;
  int significant = 0;  // digits gathered into mantissa, leading zeros excluded
  auto gather = [&](const char* from) {
    for (; Is(*from, kDigit); ++from) {
      mantissa = mantissa * 10 + uint64_t(*from - '0');
      significant += significant || mantissa;
    }
    return from;
  };
  q = gather(q);
  bool any_digit = q != digits;
  int fraction_digits = 0;
  if (*q == '.') {
    const char* fraction = ++q;
    q = gather(q);
    fraction_digits = int(q - fraction);
    any_digit = any_digit || q != fraction;
  }
  if (!any_digit) return Fail(error, error_code::kMalformedNumber, digits, start);
  bool has_exponent = false;
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (Is(*e, kDigit)) {
      while (Is(*e, kDigit)) ++e;
      q = e;
      has_exponent = true;
    }
  }
  double value;
  if (!has_exponent && significant <= 15 &&
      (fraction_digits == 0 || (fraction_digits <= 22 && std::fegetround() == FE_TONEAREST))) {
    // Both the digits and the power of ten are exact doubles, so one division rounded to
    // nearest gives the correctly rounded value, the one the full conversion gives in any
    // rounding mode a host may have set; a whole number needs no rounding at all.
    value = static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
  } else {
    value = ConvertDecimal(digits, q);
  }
  token = MakeReal(negative ? -value : value);
  cursor = SkipBlanks(q);
  return ReadResult::kOperand;
}

}  // namespace

bool IsFunctionName(const char (&name)[8]) { return FindFunction(PackName(name)) != nullptr; }

ReadResult ReadToken(value_t& token, uint8_t& precedence, const char*& cursor, ParseState& state,
                     const char* start, CompileException& error) {
  const char* p = SkipBlanks(cursor);
  const char c = *p;
  const uint8_t classes = ClassOf(c);

  if (state == ParseState::kOperatorExpected) {
    if (classes & kOperator) {
      const BinaryInfo& info = *kBinaryByChar[uint8_t(c)];
      token = MakeOperatorToken(uint8_t(c), info.op, 2, info.precedence);
      precedence = info.precedence;
      cursor = SkipBlanks(p + 1);
      state = ParseState::kOperandExpected;
      return ReadResult::kOperator;
    }
    if (!(classes & kTokenStart)) return Fail(error, error_code::kBadCharacter, p, start);
    return Fail(error, error_code::kOperatorExpected, p, start);
  }

  // An operand is due. A sign directly before a digit or '.' belongs to the number.
  const bool sign = c == '+' || c == '-';
  if (sign && !Is(p[1], kNumberStart)) {
    cursor = p + 1;
    if (c == '+') return ReadResult::kSkipped;  // a unary plus counts as a blank
    token = MakeOperatorToken(uint8_t('-'), Op::kNegate, 1, kPrecedenceNegate);
    precedence = kPrecedenceNegate;
    cursor = SkipBlanks(cursor);
    return ReadResult::kOperator;
  }
  if (sign || (classes & kNumberStart)) {
    state = ParseState::kOperatorExpected;
    return ReadNumber(token, cursor, p, start, error);  // the one call, so it is inlined
  }
  if (classes & kNameStart) {
    // Only the first six characters count, lower-cased; the rest are read and dropped.
    uint64_t name = 0;  // packed as it is read, so that it never goes through memory
    const char* q = p;
    for (unsigned kept = 0; kept < 6 && Is(*q, kNameChar); ++kept, ++q) {
      const auto c = static_cast<uint8_t>(*q);
      const auto lower = static_cast<uint8_t>(c + (unsigned(c - 'A') < 26 ? 'a' - 'A' : 0));
      name |= uint64_t(lower) << (8 * kept);
    }
    while (Is(*q, kNameChar)) ++q;
    q = SkipBlanks(q);
    cursor = q;
    const FunctionInfo* function = FindFunction(name);
    if (*q == '(') {
      // Any name before '(' is a function; one that is not built in fails when applied.
      token = MakeOperatorToken(name, function ? function->op : Op::kUnknownFunction, 1,
                                kPrecedenceFunction);
      precedence = kPrecedenceFunction;
      state = ParseState::kOperatorExpected;
      return ReadResult::kOperator;
    }
    if (function) {
      // A built-in function written without brackets takes the operand that follows.
      token = MakeOperatorToken(name, function->op, 1, kPrecedenceFunction);
      precedence = kPrecedenceFunction;
      return ReadResult::kOperator;
    }
    token = MakeNameToken(name);
    state = ParseState::kOperatorExpected;
    return ReadResult::kOperand;
  }
  if (!(classes & kTokenStart)) return Fail(error, error_code::kBadCharacter, p, start);
  return Fail(error, error_code::kOperandExpected, p, start);
}

}  // namespace vantrel
