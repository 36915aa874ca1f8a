// Value records for the tests and test hosts, every byte set, so that two records of the
// same value compare equal byte for byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "vantrel.h"

namespace vantrel::testing {

inline value_t Zeroed() {
  value_t v;
  std::memset(&v, 0, sizeof v);
  return v;
}

inline value_t Integer(int32_t i) {
  value_t v = Zeroed();
  v.kind = VANTREL_VT_INT;
  v.ival = i;
  return v;
}

inline value_t Real(double r) {
  value_t v = Zeroed();
  v.kind = VT_REAL;
  v.rval = r;
  return v;
}

// Up to six characters, as the tokenizer keeps names; byte 15 holds 1.
inline value_t Name(const char* name) {
  value_t v = Zeroed();
  v.kind = VT_KIND_NAME;
  std::strncpy(v.text, name, 6);
  v.arity = 1;
  return v;
}

inline value_t Error(char code, uint8_t position) {
  value_t v = Zeroed();
  v.kind = VT_KIND_ERROR;
  std::memcpy(v.error_text, "Error", 6);
  v.code = static_cast<uint8_t>(code);
  v.position = position;
  return v;
}

// Any record a host may answer: a kind byte and the eight payload bytes, little-endian.
inline value_t Record(uint8_t kind, uint64_t payload) {
  value_t v = Zeroed();
  v.kind = kind;
  std::memcpy(reinterpret_cast<unsigned char*>(&v) + 8, &payload, sizeof payload);
  return v;
}

inline uint64_t BitsOf(double r) {
  uint64_t bits;
  std::memcpy(&bits, &r, sizeof bits);
  return bits;
}

// The 16 bytes of a record in hexadecimal, for a failure's message.
inline std::string HexOf(const value_t& v) {
  std::string out;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
  for (size_t i = 0; i < sizeof v; ++i) {
    out += "0123456789abcdef"[bytes[i] >> 4];
    out += "0123456789abcdef"[bytes[i] & 15];
  }
  return out;
}

}  // namespace vantrel::testing
