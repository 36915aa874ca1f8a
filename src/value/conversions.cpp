#include <bit>
#include <cmath>
#include <cstring>

#include "api/context.h"
#include "value/value.h"

namespace vantrel {

namespace {

// The name as the callbacks receive it: a copy that ends within eight bytes, for a name
// a host answered, whose seven text bytes need not end in a NUL.
RecordHalves LookupHalves(const EvalContext& context, const RecordHalves& name) {
  char text[8];
  const uint64_t word = name.payload & 0x00FFFFFFFFFFFFFF;
  std::memcpy(text, &word, sizeof word);
  return std::bit_cast<RecordHalves>(context.lookup(text));
}

// The first lookup of a name from the expression reads the name where it lies: read
// with at most six characters, it ends within the record. Its answer comes back in two
// registers and is tested there, not stored and read back.
RecordHalves FirstLookup(const EvalContext& context, const value_t& name) {
  if (name.text[6] != '\0') return LookupHalves(context, std::bit_cast<RecordHalves>(name));
  return std::bit_cast<RecordHalves>(context.lookup(name.text));
}

uint8_t KindOf(const RecordHalves& r) { return static_cast<uint8_t>(r.head); }
bool IsName(const RecordHalves& r) { return (KindOf(r) & VT_KIND_NAME) == VT_KIND_NAME; }

}  // namespace

// Each follows the chain from a name; the bound counts the first lookup too.
value_t ResolveNameChain(const EvalContext& context, const value_t& v) {
  RecordHalves current = FirstLookup(context, v);
  for (int lookups = 1; IsName(current); ++lookups) {
    if (lookups == kMaxLookupsPerResolution) return MakeInteger(0);
    current = LookupHalves(context, current);
  }
  return MakeValue(current);
}

double NameToReal(const EvalContext& context, const value_t& v) {
  RecordHalves current = FirstLookup(context, v);
  for (int lookups = 1;; ++lookups) {
    const uint8_t kind = KindOf(current);
    if (kind & VT_REAL) return std::bit_cast<double>(current.payload);
    if (kind & VT_INT) return static_cast<int32_t>(static_cast<uint32_t>(current.payload));
    if (!IsName(current) || lookups == kMaxLookupsPerResolution) return 0.0;
    current = LookupHalves(context, current);
  }
}

int32_t NameToInteger(const EvalContext& context, const value_t& v) {
  RecordHalves current = FirstLookup(context, v);
  for (int lookups = 1;; ++lookups) {
    const uint8_t kind = KindOf(current);
    if (kind & VT_INT) return static_cast<int32_t>(static_cast<uint32_t>(current.payload));
    if (kind & VT_REAL) return TruncateToInteger(std::bit_cast<double>(current.payload));
    if (!IsName(current) || lookups == kMaxLookupsPerResolution) return 0;
    current = LookupHalves(context, current);
  }
}

int32_t TruncateToInteger(double r) {
  // 2^63 bounds the range in which the truncated value has well-defined low 32 bits; a
  // NaN fails the comparison and gives 0 as well.
  if (!(std::fabs(r) < 0x1p63)) return 0;
  const auto truncated = static_cast<int64_t>(r);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(truncated)));
}

}  // namespace vantrel
