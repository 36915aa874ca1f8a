// Helpers for the value record that every stage shares, and the two conversions through
// which operators and functions read an operand as a number.
#pragma once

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

// Only kind and the payload carry meaning; the other bytes are zeroed so that records
// made by the library are reproducible byte for byte.
inline value_t MakeInteger(int32_t i) {
  value_t v = ZeroValue();
  v.kind = VT_INT;
  v.ival = i;
  return v;
}

inline value_t MakeReal(double r) {
  value_t v = ZeroValue();
  v.kind = VT_REAL;
  v.rval = r;
  return v;
}

// Copies kind and the payload, and nothing else, into a record the host owns.
inline void WriteResult(value_t* out, const value_t& v) {
  out->kind = v.kind;
  std::memcpy(&out->rval, &v.rval, sizeof v.rval);
}

// A name chain is followed at most this many lookups; a name still unresolved after the
// last one counts as the integer 0, so a host whose names lead back to themselves
// cannot hang an evaluation.
inline constexpr int kMaxLookupsPerResolution = 1024;

// Resolves v through lookup while it is a variable name.
value_t ResolveName(const EvalContext& context, value_t v);

// v as a double: rval, ival, or the value of a name; any other kind gives 0.0.
double ToReal(const EvalContext& context, const value_t& v);

// v as a signed 32-bit integer: ival, rval truncated with wrap-around, or the value of a
// name; any other kind gives 0.
int32_t ToInteger(const EvalContext& context, const value_t& v);

// Truncation of a double toward zero, wrapped modulo 2^32; 0 for NaN, infinities and
// magnitudes of 2^63 or more.
int32_t TruncateToInteger(double r);

}  // namespace vantrel
