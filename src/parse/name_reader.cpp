#include "parse/name_reader.h"

#include <array>

#include "parse/char_class.h"

namespace vantrel {

namespace {

// Each byte with A to Z lower-cased, by plain ASCII as the character classes are.
inline constexpr auto kLowerCase = [] {
  std::array<uint8_t, 256> lower{};
  for (std::size_t c = 0; c < 256; ++c) {
    lower[c] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  return lower;
}();

}  // namespace

NameLexeme ReadName(const char* p) {
  // Only the first six characters count, lower-cased; the rest are read and dropped.
  uint64_t word = 0;  // packed as it is read, so that it never goes through memory
  const char* q = p;
  for (unsigned kept = 0; kept < 6 && Is(*q, char_class::kNameChar); ++kept, ++q) {
    word |= uint64_t(kLowerCase[static_cast<uint8_t>(*q)]) << (8 * kept);
  }
  while (Is(*q, char_class::kNameChar)) ++q;
  return {word, q};
}

}  // namespace vantrel
