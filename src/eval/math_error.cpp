#include "eval/math_error.h"

#include <cstring>

namespace vantrel {

namespace {

constexpr const char* kKindNames[] = {"", "DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS"};

}  // namespace

double ReportMathError(MathError kind, std::string_view routine, double proposed) {
  if (kind == MathError::kUnderflow) return 0.0;
  if (kind == MathError::kTloss) return proposed;

  // "%s: %s error", built without the formatted-output machinery or any allocation. The
  // routine's name is a short literal; it is copied to have its own NUL.
  const char* const kind_name = kKindNames[static_cast<int>(kind)];
  char routine_text[16];
  const size_t routine_length =
      routine.size() < sizeof routine_text ? routine.size() : sizeof routine_text - 1;
  std::memcpy(routine_text, routine.data(), routine_length);
  routine_text[routine_length] = '\0';

  char text[64];
  char* end = text;
  auto append = [&end](std::string_view part) {
    std::memcpy(end, part.data(), part.size());
    end += part.size();
  };
  append({routine_text, routine_length});
  append(": ");
  append(kind_name);
  append(" error");
  *end = '\0';
  ShowMathErrorMessage({kind, kind_name, routine_text, text});
  return proposed;
}

}  // namespace vantrel
