// The 16-byte record as the library makes and reads it: one builder for every kind of
// record and token, and the accessors of what they pack. Which bits go where is known
// to this header alone.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/attributes.h"
#include "value/compile_exception.h"
#include "value/operation.h"
#include "vantrel.h"

namespace vantrel {

static_assert(std::endian::native == std::endian::little, "records are packed little-endian");
static_assert(sizeof(value_t) == 16);

// A record in flight: bytes 0 to 7 (kind, then the reserved bytes) and bytes 8 to 15
// (the payload) as two words. Records are handed on in this form and become a value_t
// only where they are stored: a plain pair stays in registers, where a value_t, with its
// union, would be put together in memory first.
struct RecordHalves {
  uint64_t head;
  uint64_t payload;
};

namespace record_layout {

// The payload's text bytes, 8 to 14; byte 15 is an operator's arity.
inline constexpr uint64_t kTextBytes = 0x00FFFFFFFFFFFFFF;
inline constexpr int kArityShift = 56;
// A token's head: byte 1 its operation, byte 2 its rank on the converter's stack (see
// kOperandRank).
inline constexpr int kOpShift = 8;
inline constexpr int kRankShift = 16;
// Bytes 3 to 7 of a token's head, zero but in the listing that notes offsets: where the
// token's text begins.
inline constexpr int kTextOffsetShift = 24;
inline constexpr uint64_t kTextOffsetLimit = uint64_t{1} << 40;
// An error result's payload: "Error" and its NUL, then the code and the position.
inline constexpr uint64_t kErrorText = 0x000000726F727245;  // "Error\0", little-endian
inline constexpr int kCodeShift = 48;
inline constexpr int kPositionShift = 56;

// The two halves joined in a vector register where the compiler has them, so that a
// record is written with one 16-byte store, the width of the copies that follow. A record
// filled in field by field would make that copy wait until each narrow write has reached
// the cache.
#if defined(__GNUC__)
typedef uint64_t JoinedHalves VANTREL_VECTOR_OF_BYTES(16);
#else
struct JoinedHalves {
  uint64_t head, payload;
};
#endif

}  // namespace record_layout

// --- Records and their halves ---------------------------------------------------------

inline value_t MakeValue(RecordHalves halves) {
  return std::bit_cast<value_t>(record_layout::JoinedHalves{halves.head, halves.payload});
}

// A record handed back in registers, as a function returning a value_t does on x86-64:
// copied in word by word, which the compiler reads back as words. Joined in a vector
// register (MakeValue) right after a call, the halves went through memory and came back
// with one load that waited for both writes.
inline value_t ReturnedValue(RecordHalves halves) {
  value_t v;
  std::memcpy(&v, &halves.head, sizeof halves.head);
  std::memcpy(reinterpret_cast<char*>(&v) + sizeof halves.head, &halves.payload,
              sizeof halves.payload);
  return v;
}

// Writes a record with one 16-byte store, with no value_t in between that the compiler
// would first build on the machine stack.
inline void StoreRecord(value_t* to, RecordHalves halves) {
  const record_layout::JoinedHalves joined{halves.head, halves.payload};
  std::memcpy(to, &joined, sizeof joined);
}

// Bytes 8 to 15 of a record as one word.
inline uint64_t PayloadOf(const value_t& v) {
  uint64_t payload;
  std::memcpy(&payload, &v.rval, sizeof payload);
  return payload;
}

inline uint8_t KindOf(const RecordHalves& r) { return static_cast<uint8_t>(r.head); }

// Copies kind and the payload, and nothing else, into a record the host owns.
inline void WriteResult(value_t* out, const value_t& v) {
  out->kind = v.kind;
  std::memcpy(&out->rval, &v.rval, sizeof v.rval);
}

// --- Numbers --------------------------------------------------------------------------
// Only kind and the payload carry meaning; the reserved bytes are zeroed so that records
// made by the library are reproducible byte for byte.

inline RecordHalves IntegerRecord(int32_t i) { return {VT_INT, static_cast<uint32_t>(i)}; }
inline RecordHalves RealRecord(double r) { return {VT_REAL, std::bit_cast<uint64_t>(r)}; }

inline value_t MakeInteger(int32_t i) { return MakeValue(IntegerRecord(i)); }
inline value_t MakeReal(double r) { return MakeValue(RealRecord(r)); }
inline void StoreInteger(value_t* to, int32_t i) { StoreRecord(to, IntegerRecord(i)); }
inline void StoreReal(value_t* to, double r) { StoreRecord(to, RealRecord(r)); }

// --- Names ----------------------------------------------------------------------------

// A name of up to six characters as one word, its first character in the low byte: the
// text bytes of a record, compared and copied at a stroke.
constexpr uint64_t PackName(std::string_view name) {
  uint64_t word = 0;
  for (size_t i = 0; i < name.size(); ++i) word |= uint64_t(uint8_t(name[i])) << (8 * i);
  return word;
}

inline bool IsNameKind(uint8_t kind) { return (kind & VT_KIND_NAME) == VT_KIND_NAME; }
inline bool IsName(const value_t& v) { return IsNameKind(v.kind); }

// A variable name read from the text. Byte 15 holds 1, which means nothing for a name;
// kept as the record's documented form.
inline RecordHalves NameToken(uint64_t name) {
  return {VT_KIND_NAME,
          (name & record_layout::kTextBytes) | uint64_t{1} << record_layout::kArityShift};
}

// A record's name as the callbacks receive it: NUL-terminated within eight bytes, also
// when a host answered a name without a terminator.
struct NameText {
  explicit NameText(const value_t& v) : NameText(PayloadOf(v)) {}
  // From bytes 8 to 15 of the record: one word copied with its last byte cleared.
  explicit NameText(uint64_t payload) {
    const uint64_t word = payload & record_layout::kTextBytes;
    std::memcpy(text, &word, sizeof word);
  }
  char text[8];
};

// --- Operator and function tokens -----------------------------------------------------

// The order in which entries leave the converter's stack for the output when an operator
// arrives, byte 2 of an entry's head: every entry on top that ranks no later than the
// arriving operator goes first. An operand ranks first of all (its reserved bytes are
// zero), so it always goes; an operator the earlier, the more tightly it binds; a bracket
// level's marker last, so it stops the search. One comparison then decides what moves.
inline constexpr uint8_t kOperandRank = 0;
inline constexpr uint8_t kLevelMarkerRank = 255;
inline constexpr uint8_t RankOfPrecedence(uint8_t precedence) {
  return kLevelMarkerRank - precedence;
}
static_assert(
    [] {
      auto between = [](uint8_t precedence) {
        return kOperandRank < RankOfPrecedence(precedence) &&
               RankOfPrecedence(precedence) < kLevelMarkerRank;
      };
      for (const BinaryInfo& info : kBinaryOperators) {
        if (!between(info.precedence)) return false;
      }
      return between(kPrecedenceFunction) && between(kPrecedenceNegate);
    }(),
    "every operator ranks after the operands and before the level markers");

// An operator or function token (kind 0x28): its operation and rank, decided when it is
// read, in the reserved bytes; its text (up to six characters) and arity in the payload.
constexpr RecordHalves OperatorToken(uint64_t name, Op op, int8_t arity, uint8_t precedence) {
  using namespace record_layout;
  return {VT_KIND_TOKEN | uint64_t(static_cast<uint8_t>(op)) << kOpShift |
              uint64_t(RankOfPrecedence(precedence)) << kRankShift,
          (name & kTextBytes) | uint64_t(uint8_t(arity)) << kArityShift};
}

// The token with the offset of its text from the start, for the explanation of an error
// (ParseExpressionNotingOffsets); an offset past the five bytes is kept as their largest.
constexpr RecordHalves WithTextOffset(RecordHalves token, size_t offset) {
  using namespace record_layout;
  const uint64_t kept = offset < kTextOffsetLimit ? uint64_t(offset) : kTextOffsetLimit - 1;
  return {token.head | kept << kTextOffsetShift, token.payload};
}

inline bool IsToken(const value_t& v) { return v.kind == VT_KIND_TOKEN; }
inline Op OpOf(const value_t& token) { return static_cast<Op>(token.reserved[0]); }
inline uint8_t RankOf(const value_t& entry) { return entry.reserved[1]; }
constexpr uint8_t RankOf(const RecordHalves& entry) {
  return static_cast<uint8_t>(entry.head >> record_layout::kRankShift);
}
inline size_t TextOffsetOf(const value_t& token) {
  uint64_t head;
  std::memcpy(&head, &token, sizeof head);
  return size_t(head >> record_layout::kTextOffsetShift);
}

// --- Bracket-level markers ------------------------------------------------------------
// An entry on the converter's stack that opens a bracket level, one for every opening
// bracket, holding the closing bracket of the level below, restored when this one ends.
// No token has this kind.

inline constexpr uint8_t kLevelMarkerKind = 0x01;

inline RecordHalves LevelMarker(char closing_below) {
  return {kLevelMarkerKind | uint64_t{kLevelMarkerRank} << record_layout::kRankShift,
          uint8_t(closing_below)};
}
inline bool IsLevelMarker(const value_t& entry) { return entry.kind == kLevelMarkerKind; }
inline char ClosingBelow(const value_t& marker) { return marker.text[0]; }

// --- Error results --------------------------------------------------------------------

// The record of an expression error: kind 0x88, text "Error", the code and the position.
inline RecordHalves ErrorRecord(const CompileException& error) {
  using namespace record_layout;
  return {VT_KIND_ERROR, kErrorText | uint64_t{error.code} << kCodeShift |
                             uint64_t{error.position} << kPositionShift};
}

inline value_t ErrorResult(const CompileException& error) { return MakeValue(ErrorRecord(error)); }

}  // namespace vantrel
