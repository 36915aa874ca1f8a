// Reads a number of the text: decimal, or hexadecimal after "0x", with the sign that may
// stand directly before it.
#pragma once

#include "value/record.h"

namespace vantrel {

// A number read as the two halves of its record, so that the converter writes the record
// straight to where it goes.
struct NumberLexeme {
  RecordHalves record;  // an integer or a real; all zero when the number is malformed
  const char* end;      // the first character after it, or where a malformed one fails

  bool malformed() const { return record.head == 0; }
};

// Reads the number at p (a digit or '.', or a sign directly before one): hexadecimal
// after "0x", else decimal.
NumberLexeme ReadNumber(const char* p);

}  // namespace vantrel
