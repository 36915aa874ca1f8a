// Reads a name of the text, as a variable or a function is named: what it stands for the
// converter decides from where it stands.
#pragma once

#include <cstdint>

namespace vantrel {

struct NameLexeme {
  uint64_t word;    // the first six characters, lower-cased, packed as by PackName
  const char* end;  // the first character after the whole name
};

// Reads the name at p, which stands on a name's first character.
NameLexeme ReadName(const char* p);

}  // namespace vantrel
