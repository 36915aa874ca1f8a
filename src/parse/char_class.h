// Character classes by plain ASCII ranges, never by the locale. Bytes 0x80 to 0xFF
// belong to no class.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantrel {

namespace char_class {
inline constexpr uint8_t kBlank = 0x01;        // the space character only
inline constexpr uint8_t kDigit = 0x02;        // 0 to 9
inline constexpr uint8_t kNumberStart = 0x04;  // a digit or '.'
inline constexpr uint8_t kNameStart = 0x08;    // A to Z, a to z, _
inline constexpr uint8_t kNameChar = 0x10;     // a name start or a digit
inline constexpr uint8_t kOperator = 0x20;     // + - * / ^ \ % =
inline constexpr uint8_t kBracket = 0x40;      // ( ) { } [ ] and the terminating NUL
inline constexpr uint8_t kOpening = 0x80;      // ( { [
inline constexpr uint8_t kTokenStart = kNumberStart | kNameStart | kOperator;
}  // namespace char_class

// A character's place in the tables below: its byte, 0 to 255.
inline constexpr std::size_t Index(char c) { return static_cast<unsigned char>(c); }

inline constexpr std::array<uint8_t, 256> kCharClasses = [] {
  using namespace char_class;
  std::array<uint8_t, 256> classes{};
  classes[Index(' ')] = kBlank;
  for (std::size_t c = '0'; c <= '9'; ++c) classes[c] = kDigit | kNumberStart | kNameChar;
  classes[Index('.')] = kNumberStart;
  for (std::size_t c = 'A'; c <= 'Z'; ++c) classes[c] = kNameStart | kNameChar;
  for (std::size_t c = 'a'; c <= 'z'; ++c) classes[c] = kNameStart | kNameChar;
  classes[Index('_')] = kNameStart | kNameChar;
  for (const char c : {'+', '-', '*', '/', '^', '\\', '%', '='}) classes[Index(c)] = kOperator;
  for (const char c : {'(', ')', '{', '}', '[', ']', '\0'}) classes[Index(c)] = kBracket;
  for (const char c : {'(', '{', '['}) classes[Index(c)] |= kOpening;
  return classes;
}();

inline uint8_t ClassOf(char c) { return kCharClasses[Index(c)]; }
inline bool Is(char c, uint8_t classes) { return (ClassOf(c) & classes) != 0; }

// The value of a hexadecimal digit, or -1 for any other character.
inline constexpr std::array<int8_t, 256> kHexDigitValues = [] {
  std::array<int8_t, 256> values{};
  values.fill(-1);
  for (std::size_t c = '0'; c <= '9'; ++c) values[c] = static_cast<int8_t>(c - '0');
  for (std::size_t c = 'a'; c <= 'f'; ++c) values[c] = static_cast<int8_t>(c - 'a' + 10);
  for (std::size_t c = 'A'; c <= 'F'; ++c) values[c] = static_cast<int8_t>(c - 'A' + 10);
  return values;
}();

inline int HexDigitValue(char c) { return kHexDigitValues[Index(c)]; }

inline const char* SkipBlanks(const char* cursor) {
  while (*cursor == ' ') ++cursor;
  return cursor;
}

}  // namespace vantrel
