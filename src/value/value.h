// Helpers for the value record that every stage shares, and the two conversions through
// which operators and functions read an operand as a number.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "value/context.h"
#include "vantrel.h"

namespace vantrel {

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
// bytes) and bytes 8 to 15 (the payload), joined in a vector register where the compiler
// has them, so that the record is written with one store, the same width as the copies
// that follow. Records are copied whole right after they are made; one filled in field
// by field would make that copy wait until each narrow write has reached the cache, which
// costs more than all the rest of reading a token.
#if defined(__GNUC__)
typedef uint64_t JoinedHalves __attribute__((vector_size(16)));
#else
struct JoinedHalves {
  uint64_t head, payload;
};
#endif

inline value_t MakeValue(uint64_t head, uint64_t payload) {
  return std::bit_cast<value_t>(JoinedHalves{head, payload});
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
  const JoinedHalves joined{halves.head, halves.payload};
  std::memcpy(to, &joined, sizeof joined);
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
  explicit NameText(const value_t& v) : NameText(PayloadOf(v)) {}
  // From bytes 8 to 15 of the record: one word copied with its last byte cleared.
  explicit NameText(uint64_t payload) {
    const uint64_t word = payload & 0x00FFFFFFFFFFFFFF;
    std::memcpy(text, &word, sizeof word);
  }
  char text[8];
};

// A name chain is followed at most this many lookups; a name still unresolved after the
// last one counts as the integer 0, so a host whose names lead back to themselves
// cannot hang an evaluation.
inline constexpr int kMaxLookupsPerResolution = 1024;

// What the conversions make of one record, given as kind and payload, so that the name
// chains, whose records come back in registers, read them by the same rule. They test
// the number bits before the name bits, and in opposite orders.
enum class Reading : uint8_t { kNumber, kName, kNeither };

inline bool IsNameKind(uint8_t kind) { return (kind & VT_KIND_NAME) == VT_KIND_NAME; }

inline Reading ReadAsReal(uint8_t kind, uint64_t payload, double& real) {
  if (kind & VT_REAL) {
    real = std::bit_cast<double>(payload);
    return Reading::kNumber;
  }
  if (kind & VT_INT) {
    real = static_cast<int32_t>(static_cast<uint32_t>(payload));
    return Reading::kNumber;
  }
  return IsNameKind(kind) ? Reading::kName : Reading::kNeither;
}

// Truncation of a double toward zero, wrapped modulo 2^32; 0 for NaN, infinities and
// magnitudes of 2^63 or more.
int32_t TruncateToInteger(double r);

inline Reading ReadAsInteger(uint8_t kind, uint64_t payload, int32_t& integer) {
  if (kind & VT_INT) {
    integer = static_cast<int32_t>(static_cast<uint32_t>(payload));
    return Reading::kNumber;
  }
  if (kind & VT_REAL) {
    integer = TruncateToInteger(std::bit_cast<double>(payload));
    return Reading::kNumber;
  }
  return IsNameKind(kind) ? Reading::kName : Reading::kNeither;
}

// The first lookup of a variable name. A name from the expression is read where it lies:
// read with at most six characters, it ends within the record. One a host answered need
// not end there and goes through a terminated copy. The answer comes back in two
// registers and is tested there, not stored and read back.
RecordHalves LookupCopy(const EvalContext& context, uint64_t name_payload);

inline RecordHalves FirstLookup(const EvalContext& context, const value_t& name) {
  if (name.text[6] != '\0') [[unlikely]] return LookupCopy(context, PayloadOf(name));
  return std::bit_cast<RecordHalves>(context.lookup(name.text));
}

inline uint8_t KindOf(const RecordHalves& r) { return static_cast<uint8_t>(r.head); }

// The conversions go on from an answer that is no number: a name is looked up in turn, up
// to kMaxLookupsPerResolution lookups in all, anything else is 0.
double AnswerToReal(const EvalContext& context, RecordHalves answer);
int32_t AnswerToInteger(const EvalContext& context, RecordHalves answer);

// Resolves a variable name through lookup until the answer is no name.
value_t ResolveNameChain(const EvalContext& context, const value_t& v);

// Resolves v through lookup while it is a variable name.
inline value_t ResolveName(const EvalContext& context, const value_t& v) {
  return IsName(v) ? ResolveNameChain(context, v) : v;
}

// Numbers are read straight from the record where it lies; copying it first would make
// the read wait for the copy.

// A record as a number by one reading rule (ReadAsReal or ReadAsInteger): the number it
// holds, or the value of a name. The common name, one the host answers with a number,
// takes one lookup made right here; a chain goes on out of line. Any other kind gives 0.
template <typename Number, Reading (*read)(uint8_t, uint64_t, Number&),
          Number (*go_on)(const EvalContext&, RecordHalves)>
inline Number Convert(const EvalContext& context, const value_t& v) {
  Number number{};
  switch (read(v.kind, PayloadOf(v), number)) {
    case Reading::kNumber: return number;
    case Reading::kName: {
      const RecordHalves answer = FirstLookup(context, v);
      if (read(KindOf(answer), answer.payload, number) == Reading::kNumber) return number;
      return go_on(context, answer);
    }
    case Reading::kNeither: break;
  }
  return Number{};
}

// v as a double: rval, ival, or the value of a name; any other kind gives 0.0.
inline double ToReal(const EvalContext& context, const value_t& v) {
  return Convert<double, ReadAsReal, AnswerToReal>(context, v);
}

// v as a signed 32-bit integer: ival, rval truncated with wrap-around, or the value of a
// name; any other kind gives 0.
inline int32_t ToInteger(const EvalContext& context, const value_t& v) {
  return Convert<int32_t, ReadAsInteger, AnswerToInteger>(context, v);
}

}  // namespace vantrel
