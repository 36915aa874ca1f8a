#include <cmath>

#include "api/context.h"
#include "value/value.h"

namespace vantrel {

namespace {

value_t Lookup(const EvalContext& context, const value_t& name) {
  return context.lookup(NameText(name).text);
}

}  // namespace

value_t ResolveNameChain(const EvalContext& context, const value_t& v) {
  value_t current = v;
  for (int lookups = 0; IsName(current); ++lookups) {
    if (lookups == kMaxLookupsPerResolution) return MakeInteger(0);
    current = Lookup(context, current);
  }
  return current;
}

double NameToReal(const EvalContext& context, const value_t& v) {
  value_t current = v;
  for (int lookups = 0;; ++lookups) {
    if (IsReal(current)) return current.rval;
    if (IsInteger(current)) return current.ival;
    if (!IsName(current) || lookups == kMaxLookupsPerResolution) return 0.0;
    current = Lookup(context, current);
  }
}

int32_t NameToInteger(const EvalContext& context, const value_t& v) {
  value_t current = v;
  for (int lookups = 0;; ++lookups) {
    if (IsInteger(current)) return current.ival;
    if (IsReal(current)) return TruncateToInteger(current.rval);
    if (!IsName(current) || lookups == kMaxLookupsPerResolution) return 0;
    current = Lookup(context, current);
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
