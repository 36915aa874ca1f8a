#include "eval/math_error.h"

#include <cstring>

namespace vantrel {

namespace {

constexpr std::string_view kKindNames[] = {"", "DOMAIN", "SING", "OVERFLOW",
                                           "UNDERFLOW", "TLOSS"};

}  // namespace

double ReportMathError(MathError kind, std::string_view routine, double proposed) {
  if (kind == MathError::kUnderflow) return 0.0;
  if (kind == MathError::kTloss) return proposed;

  // "%s: %s error", built without the formatted-output machinery or any allocation.
  const std::string_view kind_name = kKindNames[static_cast<int>(kind)];
  char message[64];
  char* end = message;
  auto append = [&end](std::string_view part) {
    std::memcpy(end, part.data(), part.size());
    end += part.size();
  };
  append(routine);
  append(": ");
  append(kind_name);
  append(" error");
  *end = '\0';
  ShowMathErrorMessage(message);
  return proposed;
}

}  // namespace vantrel
