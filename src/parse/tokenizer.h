// Reads one token at a time for the converter. Brackets and the end of the text are the
// converter's; the tokenizer is called for every other character.
#pragma once

#include <cstdint>

#include "value/compile_exception.h"
#include "vantrel.h"

namespace vantrel {

// What a bracket level expects next; owned by the converter, updated by ReadToken.
enum class ParseState : uint8_t { kOperandExpected = 0, kOperatorExpected = 1 };

enum class ReadResult : uint8_t {
  kOperand,   // token holds a number or a variable name
  kOperator,  // token holds an operator or function token; precedence holds its precedence
  kSkipped,  // a unary '+' was passed over; nothing was read
  kError,    // error holds the code and position
};

// Reads the token at *cursor (blanks first skipped) into token, moves *cursor past it and
// the blanks after it, and updates state. start is the start of the whole text, from
// which error positions are measured. What the token is comes back apart from it, so
// that the converter can decide without reading the record's fields: the record is then
// only ever copied whole, which is the fast way for the processor.
ReadResult ReadToken(value_t& token, uint8_t& precedence, const char*& cursor, ParseState& state,
                     const char* start, CompileException& error);

// True when name (lower case, NUL-padded to eight bytes) is one of the built-in functions.
bool IsFunctionName(const char (&name)[8]);

}  // namespace vantrel
