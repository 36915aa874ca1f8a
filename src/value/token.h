// Tokens are value records. An operator or function token (kind 0x28) also carries, in
// the first two reserved bytes, the operation it stands for and how firmly it holds its
// place on the converter's stack, both decided when it is read.
#pragma once

#include <cstdint>
#include <cstring>

#include <string_view>

#include "value/operation.h"
#include "value/value.h"
#include "vantrel.h"

namespace vantrel {

static_assert(std::endian::native == std::endian::little, "names are packed little-endian");

// A name of up to six characters as one word, its first character in the low byte: the
// text bytes of a token, compared and copied at a stroke.
constexpr uint64_t PackName(std::string_view name) {
  uint64_t word = 0;
  for (size_t i = 0; i < name.size(); ++i) word |= uint64_t(uint8_t(name[i])) << (8 * i);
  return word;
}

inline uint64_t PackName(const char (&name)[8]) {
  uint64_t word;
  std::memcpy(&word, name, 8);
  return word;
}

// Byte 2 of an entry on the converter's stack: how firmly it holds its place when an
// operator arrives, which moves every entry on top that holds no more firmly than itself.
// Operands hold not at all (their reserved bytes are zero), so that they always move on;
// an operator holds the more loosely the more tightly it binds; a bracket level's marker
// holds firmest of all. One comparison then decides what moves.
inline constexpr uint8_t kFirmestHold = 255;
inline constexpr uint8_t HoldFor(uint8_t precedence) { return kFirmestHold - precedence; }
inline uint8_t HoldOf(const value_t& entry) { return entry.reserved[1]; }
constexpr uint8_t HoldOf(uint64_t head) { return static_cast<uint8_t>(head >> 16); }

// The halves of an operator token: kind, op and hold; the seven text bytes from name and
// the arity in byte 15.
constexpr uint64_t OperatorHead(Op op, uint8_t precedence) {
  return VT_KIND_TOKEN | uint64_t(static_cast<uint8_t>(op)) << 8 | uint64_t(HoldFor(precedence)) << 16;
}
constexpr uint64_t OperatorPayload(uint64_t name, int8_t arity) {
  return (name & 0x00FFFFFFFFFFFFFF) | uint64_t(uint8_t(arity)) << 56;
}
constexpr RecordHalves OperatorToken(uint64_t name, Op op, int8_t arity, uint8_t precedence) {
  return {OperatorHead(op, precedence), OperatorPayload(name, arity)};
}

// Byte 15 holds 1, which means nothing for a name; kept as the record's documented form.
inline RecordHalves NameToken(uint64_t name) {
  return {VT_KIND_NAME, (name & 0x00FFFFFFFFFFFFFF) | uint64_t{1} << 56};
}

// A whole operator token, as hand-made postfix lists need it; name: up to six
// characters, NUL-padded to eight bytes.
inline value_t MakeOperatorToken(const char (&name)[8], Op op, int8_t arity, uint8_t precedence) {
  return MakeValue(OperatorToken(PackName(name), op, arity, precedence));
}

inline Op OpOf(const value_t& token) { return static_cast<Op>(token.reserved[0]); }

}  // namespace vantrel
