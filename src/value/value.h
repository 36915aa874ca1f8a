// Helpers for the value record that every stage shares, and the two conversions through
// which operators and functions read an operand as a number.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "vantrel.h"

namespace vantrel {

struct EvalContext;

inline bool IsReal(const value_t& v) { return (v.kind & VT_REAL) != 0; }
inline bool IsInteger(const value_t& v) { return (v.kind & VT_INT) != 0; }
inline bool IsName(const value_t& v) { return (v.kind & VT_KIND_NAME) == VT_KIND_NAME; }
inline bool IsToken(const value_t& v) { return v.kind == VT_KIND_TOKEN; }

// A record with every byte zero. (value_t{} is not enough: brace-initialising the
// payload union zeroes only its first member, so the rest could keep old stack bytes.)
inline value_t ZeroValue() {
  value_t v;
  std::memset(&v, 0, sizeof v);
  return v;
}

// A record made in one piece from its two halves: bytes 0 to 7 (kind, then the reserved
// bytes) and bytes 8 to 15 (the payload). Records are copied whole right after they are
// made; one filled in field by field would make that copy wait until each narrow write
// has reached the cache, which costs more than all the rest of reading a token.
inline value_t MakeValue(uint64_t head, uint64_t payload) {
#if defined(__GNUC__)
  // Joined in a vector register, so that the record is written with one store, the same
  // width as the copies that follow.
  typedef uint64_t Halves __attribute__((vector_size(16)));
  return std::bit_cast<value_t>(Halves{head, payload});
#else
  struct Halves {
    uint64_t head, payload;
  };
  return std::bit_cast<value_t>(Halves{head, payload});
#endif
}

// A record's two halves, the form in which a record is handed on before it is stored: a
// plain pair stays in registers, where a value_t, with its union, would be put together
// in memory first.
struct RecordHalves {
  uint64_t head;
  uint64_t payload;
};

inline value_t MakeValue(RecordHalves halves) { return MakeValue(halves.head, halves.payload); }

// Writes a record from its halves with one 16-byte store, with no value_t in between
// that the compiler would first build on the machine stack.
inline void StoreRecord(value_t* to, RecordHalves halves) {
#if defined(__GNUC__)
  typedef uint64_t Halves __attribute__((vector_size(16)));
  const Halves joined = {halves.head, halves.payload};
  std::memcpy(to, &joined, sizeof joined);
#else
  *to = MakeValue(halves);
#endif
}

// Only kind and the payload carry meaning; the reserved bytes are zeroed so that records
// made by the library are reproducible byte for byte.
inline value_t MakeInteger(int32_t i) { return MakeValue(VT_INT, static_cast<uint32_t>(i)); }

inline value_t MakeReal(double r) { return MakeValue(VT_REAL, std::bit_cast<uint64_t>(r)); }

inline void StoreReal(value_t* to, double r) { StoreRecord(to, {VT_REAL, std::bit_cast<uint64_t>(r)}); }

inline void StoreInteger(value_t* to, int32_t i) { StoreRecord(to, {VT_INT, static_cast<uint32_t>(i)}); }

// Bytes 8 to 15 of a record as one word.
inline uint64_t PayloadOf(const value_t& v) {
  uint64_t payload;
  std::memcpy(&payload, &v.rval, sizeof payload);
  return payload;
}

// Copies kind and the payload, and nothing else, into a record the host owns.
inline void WriteResult(value_t* out, const value_t& v) {
  out->kind = v.kind;
  std::memcpy(&out->rval, &v.rval, sizeof v.rval);
}

// A record's name as the callbacks receive it: NUL-terminated within eight bytes, also
// when a host answered a name without a terminator.
struct NameText {
  explicit NameText(const value_t& v) {
    // One word copied with its last byte cleared, rather than seven single bytes.
    const uint64_t word = PayloadOf(v) & 0x00FFFFFFFFFFFFFF;
    std::memcpy(text, &word, sizeof word);
  }
  char text[8];
};

// A name chain is followed at most this many lookups; a name still unresolved after the
// last one counts as the integer 0, so a host whose names lead back to themselves
// cannot hang an evaluation.
inline constexpr int kMaxLookupsPerResolution = 1024;

// The conversions when v is a variable name: its value through lookup, converted.
value_t ResolveNameChain(const EvalContext& context, const value_t& v);
double NameToReal(const EvalContext& context, const value_t& v);
int32_t NameToInteger(const EvalContext& context, const value_t& v);

// Resolves v through lookup while it is a variable name.
inline value_t ResolveName(const EvalContext& context, const value_t& v) {
  return IsName(v) ? ResolveNameChain(context, v) : v;
}

// The conversions test the number bits before the name bits, and in opposite orders.
// Numbers are read straight from the record where it lies; copying it first would make
// the read wait for the copy.

// v as a double: rval, ival, or the value of a name; any other kind gives 0.0.
inline double ToReal(const EvalContext& context, const value_t& v) {
  if (IsReal(v)) return v.rval;
  if (IsInteger(v)) return v.ival;
  return IsName(v) ? NameToReal(context, v) : 0.0;
}

// Truncation of a double toward zero, wrapped modulo 2^32; 0 for NaN, infinities and
// magnitudes of 2^63 or more.
int32_t TruncateToInteger(double r);

// v as a signed 32-bit integer: ival, rval truncated with wrap-around, or the value of a
// name; any other kind gives 0.
inline int32_t ToInteger(const EvalContext& context, const value_t& v) {
  if (IsInteger(v)) return v.ival;
  if (IsReal(v)) return TruncateToInteger(v.rval);
  return IsName(v) ? NameToInteger(context, v) : 0;
}

}  // namespace vantrel
