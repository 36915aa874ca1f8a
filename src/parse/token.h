// Tokens are value records. An operator or function token (kind 0x28) also carries, in
// the first two reserved bytes, the operation it stands for and its precedence, both
// decided when it is read.
#pragma once

#include <cstdint>
#include <cstring>

#include "eval/operation.h"
#include "value/value.h"
#include "vantrel.h"

namespace vantrel {

// name: up to six characters, NUL-padded to eight bytes.
inline value_t MakeOperatorToken(const char (&name)[8], Op op, int8_t arity, uint8_t precedence) {
  value_t token = ZeroValue();
  token.kind = VT_KIND_TOKEN;
  token.reserved[0] = static_cast<uint8_t>(op);
  token.reserved[1] = precedence;
  std::memcpy(token.text, name, 7);
  token.arity = arity;
  return token;
}

inline value_t MakeNameToken(const char (&name)[8]) {
  value_t token = ZeroValue();
  token.kind = VT_KIND_NAME;
  std::memcpy(token.text, name, 7);
  token.arity = 1;  // means nothing for a name; kept as the record's documented form
  return token;
}

inline Op OpOf(const value_t& token) { return static_cast<Op>(token.reserved[0]); }
inline uint8_t PrecedenceOf(const value_t& token) { return token.reserved[1]; }

}  // namespace vantrel
