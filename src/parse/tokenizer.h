// Reads the lexemes of the text: numbers and names. What a lexeme stands for (an operand,
// a function, a sign) the converter decides from where it stands.
#pragma once

#include <cstdint>

#include "value/operation.h"
#include "value/record.h"

namespace vantrel {

// A number read as the two halves of its record, so that the converter writes the record
// straight to where it goes.
struct NumberLexeme {
  RecordHalves record;  // an integer or a real; all zero when the number is malformed
  const char* end;      // the first character after it, or where a malformed one fails

  bool malformed() const { return record.head == 0; }
};

// Reads the number at p: a digit or '.', or a sign directly before one.
NumberLexeme ReadNumber(const char* p);

struct NameLexeme {
  uint64_t word;    // the first six characters, lower-cased, packed as by PackName
  const char* end;  // the first character after the whole name
};

// Reads the name at p, which stands on a name's first character.
NameLexeme ReadName(const char* p);

// The built-in function of that packed name, or nullptr.
const FunctionInfo* FindFunction(uint64_t word);

// True when name (lower case, NUL-padded to eight bytes) is one of the built-in functions.
bool IsFunctionName(const char (&name)[8]);

}  // namespace vantrel
