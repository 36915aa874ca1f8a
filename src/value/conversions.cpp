#include <bit>
#include <cmath>
#include <cstring>

#include "value/context.h"
#include "value/value.h"

namespace vantrel {

// A name a host answered, as the callbacks receive it: its seven text bytes need not end
// in a NUL, so they are copied into eight that do.
RecordHalves LookupCopy(const EvalContext& context, uint64_t name_payload) {
  return std::bit_cast<RecordHalves>(context.lookup(NameText(name_payload).text));
}

namespace {

// Follows the chain on from an answer that was not read as a number, reading every
// further answer as the conversion reads a record; the bound counts the first lookup.
template <typename Number, typename Read>
Number FollowChain(const EvalContext& context, RecordHalves answer, Read read) {
  for (int lookups = 1;; ++lookups) {
    if (!IsNameKind(KindOf(answer)) || lookups == kMaxLookupsPerResolution) return Number{};
    answer = LookupCopy(context, answer.payload);
    Number number{};
    if (read(KindOf(answer), answer.payload, number) == Reading::kNumber) return number;
  }
}

}  // namespace

value_t ResolveNameChain(const EvalContext& context, const value_t& v) {
  RecordHalves current = FirstLookup(context, v);
  for (int lookups = 1; IsNameKind(KindOf(current)); ++lookups) {
    if (lookups == kMaxLookupsPerResolution) return MakeInteger(0);
    current = LookupCopy(context, current.payload);
  }
  return MakeValue(current);
}

double AnswerToReal(const EvalContext& context, RecordHalves answer) {
  return FollowChain<double>(context, answer, ReadAsReal);
}

int32_t AnswerToInteger(const EvalContext& context, RecordHalves answer) {
  return FollowChain<int32_t>(context, answer, ReadAsInteger);
}

int32_t TruncateToInteger(double r) {
  // 2^63 bounds the range in which the truncated value has well-defined low 32 bits; a
  // NaN fails the comparison and gives 0 as well.
  if (!(std::fabs(r) < 0x1p63)) return 0;
  const auto truncated = static_cast<int64_t>(r);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(truncated)));
}

}  // namespace vantrel
