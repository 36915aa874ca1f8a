#include <bit>
#include <cmath>
#include <cstring>

#include "api/context.h"
#include "value/value.h"

namespace vantrel {

namespace {

// A name a host answered, as the callbacks receive it: its seven text bytes need not end
// in a NUL, so they are copied into eight that do.
RecordHalves LookupHalves(const EvalContext& context, const RecordHalves& name) {
  return std::bit_cast<RecordHalves>(context.lookup(NameText(name.payload).text));
}

// The first lookup of a name from the expression reads the name where it lies: read
// with at most six characters, it ends within the record. Its answer comes back in two
// registers and is tested there, not stored and read back.
RecordHalves FirstLookup(const EvalContext& context, const value_t& name) {
  if (name.text[6] != '\0') return LookupHalves(context, std::bit_cast<RecordHalves>(name));
  return std::bit_cast<RecordHalves>(context.lookup(name.text));
}

uint8_t KindOf(const RecordHalves& r) { return static_cast<uint8_t>(r.head); }

// Each follows the chain from a name, reading every answer as the conversion reads a
// record; the bound counts the first lookup too.
template <typename Number, typename Read>
Number FollowChain(const EvalContext& context, const value_t& v, Read read) {
  RecordHalves current = FirstLookup(context, v);
  for (int lookups = 1;; ++lookups) {
    Number number{};
    const Reading reading = read(KindOf(current), current.payload, number);
    if (reading == Reading::kNumber) return number;
    if (reading == Reading::kNeither || lookups == kMaxLookupsPerResolution) return Number{};
    current = LookupHalves(context, current);
  }
}

}  // namespace

value_t ResolveNameChain(const EvalContext& context, const value_t& v) {
  RecordHalves current = FirstLookup(context, v);
  for (int lookups = 1; IsNameKind(KindOf(current)); ++lookups) {
    if (lookups == kMaxLookupsPerResolution) return MakeInteger(0);
    current = LookupHalves(context, current);
  }
  return MakeValue(current);
}

double NameToReal(const EvalContext& context, const value_t& v) {
  return FollowChain<double>(context, v, ReadAsReal);
}

int32_t NameToInteger(const EvalContext& context, const value_t& v) {
  return FollowChain<int32_t>(context, v, ReadAsInteger);
}

int32_t TruncateToInteger(double r) {
  // 2^63 bounds the range in which the truncated value has well-defined low 32 bits; a
  // NaN fails the comparison and gives 0 as well.
  if (!(std::fabs(r) < 0x1p63)) return 0;
  const auto truncated = static_cast<int64_t>(r);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(truncated)));
}

}  // namespace vantrel
