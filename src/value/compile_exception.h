// The error record of an expression that cannot be evaluated: a code and the offset,
// modulo 256, from the start of the whole text. An error of the text is returned, not
// thrown: the stage that finds it returns false with the record set, and Eval turns it
// into the error result. Only memory that cannot be had is thrown as one, from where the
// converter's steps cannot return it.
#pragma once

#include <cstdint>

namespace vantrel {

struct CompileException {
  uint8_t code;
  uint8_t position;
};
static_assert(sizeof(CompileException) == 2);

// The error with code at the character at, its position counted from start modulo 256.
inline CompileException ErrorAt(uint8_t code, const char* at, const char* start) {
  return {code, static_cast<uint8_t>(at - start)};
}

// All the error codes there are.
namespace error_code {
inline constexpr uint8_t kBadCharacter = '!';      // a character that can begin no token
inline constexpr uint8_t kOperandExpected = '"';   // an operator or the end where an operand is due
inline constexpr uint8_t kOperatorExpected = '#';  // an operand directly after an operand
inline constexpr uint8_t kBracketMismatch = '$';   // wrong, missing or unclosed bracket
inline constexpr uint8_t kMalformedNumber = '%';   // 0x without digits, or no digits at all
inline constexpr uint8_t kOutOfMemory = '&';       // the text needs more memory than there is
inline constexpr uint8_t kTooFewOperands = 'A';    // an operation finds too few values
inline constexpr uint8_t kCannotApply = 'B';       // an operation that does not exist
}  // namespace error_code

}  // namespace vantrel
