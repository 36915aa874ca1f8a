#include "value/conversions.h"

#include <bit>
#include <cmath>

namespace vantrel {

// A name a host answered, as the callbacks receive it: its seven text bytes need not end
// in a NUL, so they are copied into eight that do.
RecordHalves LookupAnsweredName(const EvalContext& context, uint64_t name_payload) {
  return std::bit_cast<RecordHalves>(context.lookup(NameText(name_payload).text));
}

// The bound counts the first lookup, which the caller has made.
RecordHalves FollowNameChain(const EvalContext& context, RecordHalves answer) {
  for (int lookups = 1; IsNameKind(KindOf(answer)); ++lookups) {
    if (lookups == kMaxLookupsPerResolution) return IntegerRecord(0);
    answer = LookupAnsweredName(context, answer.payload);
  }
  return answer;
}

namespace {

// Each link of the chain is read by the conversion's own rule, number bits first: an
// answer that carries both number and name bits is a number here. The bound counts the
// first lookup, which the caller has made.
template <typename Number, Meaning (*interpret)(uint8_t, uint64_t, Number&)>
Number NumberAtEndOfChain(const EvalContext& context, RecordHalves answer) {
  Number number{};
  for (int lookups = 1;; ++lookups) {
    switch (interpret(KindOf(answer), answer.payload, number)) {
      case Meaning::kNumber: return number;
      case Meaning::kNeither: return Number{};
      case Meaning::kName: break;
    }
    if (lookups == kMaxLookupsPerResolution) return Number{};
    answer = LookupAnsweredName(context, answer.payload);
  }
}

}  // namespace

double RealAtEndOfChain(const EvalContext& context, RecordHalves answer) {
  return NumberAtEndOfChain<double, InterpretAsReal>(context, answer);
}

int32_t IntegerAtEndOfChain(const EvalContext& context, RecordHalves answer) {
  return NumberAtEndOfChain<int32_t, InterpretAsInteger>(context, answer);
}

int32_t TruncateToInteger(double r) {
  // 2^63 bounds the range in which the truncated value has well-defined low 32 bits; a
  // NaN fails the comparison and gives 0 as well.
  if (!(std::fabs(r) < 0x1p63)) return 0;
  const auto truncated = static_cast<int64_t>(r);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(truncated)));
}

}  // namespace vantrel
