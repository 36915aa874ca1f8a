// ToReal and ToInteger, the two conversions through which operators and functions read an
// operand as a number, and ResolveName, which resolves a final result or the right operand
// of `=`. A conversion reads every link of a name chain by its own rule; ResolveName
// follows a chain while a link is a name, by FollowNameChain.
#pragma once

#include <bit>
#include <cstdint>

#include "value/context.h"
#include "value/record.h"
#include "vantrel.h"

namespace vantrel {

// A name chain is followed at most this many lookups; a name still unresolved after the
// last one counts as the integer 0, so a host whose names lead back to themselves
// cannot hang an evaluation.
inline constexpr int kMaxLookupsPerResolution = 1024;

// The first lookup of a variable name. A name from the expression is read where it lies:
// read with at most six characters, it ends within the record. One a host answered need
// not end there and goes through a terminated copy. The answer comes back in two
// registers and is tested there, not stored and read back.
RecordHalves LookupAnsweredName(const EvalContext& context, uint64_t name_payload);

inline RecordHalves FirstLookup(const EvalContext& context, const value_t& name) {
  if (name.text[6] != '\0') [[unlikely]]
    return LookupAnsweredName(context, PayloadOf(name));
  return std::bit_cast<RecordHalves>(context.lookup(name.text));
}

// Goes on from the answer to a first lookup while it is a name, and returns the first
// answer that is none; after kMaxLookupsPerResolution lookups in all, the integer 0. This
// is the rule of a final result and of the right operand of `=`; a conversion reads
// every link by its own rule instead (RealAtEndOfChain, IntegerAtEndOfChain).
RecordHalves FollowNameChain(const EvalContext& context, RecordHalves answer);

// Resolves v through lookup while it is a variable name.
inline value_t ResolveName(const EvalContext& context, const value_t& v) {
  if (!IsName(v)) return v;
  return MakeValue(FollowNameChain(context, FirstLookup(context, v)));
}

// What a conversion makes of one record, given as kind and payload, so that the answers
// of a name chain, which come back in registers, are read by the same rule. The two rules
// test the number bits before the name bits, and in opposite orders.
enum class Meaning : uint8_t { kNumber, kName, kNeither };

inline Meaning InterpretAsReal(uint8_t kind, uint64_t payload, double& real) {
  if (kind & VT_REAL) {
    real = std::bit_cast<double>(payload);
    return Meaning::kNumber;
  }
  if (kind & VT_INT) {
    real = static_cast<int32_t>(static_cast<uint32_t>(payload));
    return Meaning::kNumber;
  }
  return IsNameKind(kind) ? Meaning::kName : Meaning::kNeither;
}

// Truncation of a double toward zero, wrapped modulo 2^32; 0 for NaN, infinities and
// magnitudes of 2^63 or more.
int32_t TruncateToInteger(double r);

inline Meaning InterpretAsInteger(uint8_t kind, uint64_t payload, int32_t& integer) {
  if (kind & VT_INT) {
    integer = static_cast<int32_t>(static_cast<uint32_t>(payload));
    return Meaning::kNumber;
  }
  if (kind & VT_REAL) {
    integer = TruncateToInteger(std::bit_cast<double>(payload));
    return Meaning::kNumber;
  }
  return IsNameKind(kind) ? Meaning::kName : Meaning::kNeither;
}

// The rest of a conversion whose first lookup answered no number, out of line: the chain
// goes on while a link reads as a name by the conversion's rule, at most
// kMaxLookupsPerResolution lookups in all. Plain functions, not a template beside every
// conversion (docs/performance.md); link-time optimisation may still inline them, and the
// prepared runs call them out of line.
double RealAtEndOfChain(const EvalContext& context, RecordHalves answer);
int32_t IntegerAtEndOfChain(const EvalContext& context, RecordHalves answer);

// A record as a number by one reading rule: the number it holds, or the value of a name.
// Numbers are read straight from the record where it lies (copying it first would make
// the read wait for the copy); the common name, one the host answers with a number,
// takes one lookup made right here. Any other kind gives 0.
template <typename Number, Meaning (*interpret)(uint8_t, uint64_t, Number&),
          Number (*at_end_of_chain)(const EvalContext&, RecordHalves)>
inline Number Convert(const EvalContext& context, const value_t& v) {
  Number number{};
  switch (interpret(v.kind, PayloadOf(v), number)) {
    case Meaning::kNumber: return number;
    case Meaning::kName: {
      const RecordHalves answer = FirstLookup(context, v);
      if (interpret(KindOf(answer), answer.payload, number) == Meaning::kNumber) return number;
      return at_end_of_chain(context, answer);
    }
    case Meaning::kNeither: break;
  }
  return Number{};
}

// v as a double: rval, ival, or the value of a name; any other kind gives 0.0.
inline double ToReal(const EvalContext& context, const value_t& v) {
  return Convert<double, InterpretAsReal, RealAtEndOfChain>(context, v);
}

// v as a signed 32-bit integer: ival, rval truncated with wrap-around, or the value of a
// name; any other kind gives 0.
inline int32_t ToInteger(const EvalContext& context, const value_t& v) {
  return Convert<int32_t, InterpretAsInteger, IntegerAtEndOfChain>(context, v);
}

}  // namespace vantrel
