// Errors of the mathematical routines. They never stop an evaluation: the routine gives
// its error result, and DOMAIN, SING and OVERFLOW are shown to the user as
// "routine: KIND error".
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace vantrel {

enum class MathError : uint8_t { kDomain = 1, kSing, kOverflow, kUnderflow, kTloss };

// The NaN that every error result carries: quiet, sign bit clear, the same everywhere.
inline constexpr double kErrorNaN = std::bit_cast<double>(uint64_t{0x7FF8000000000000});

// Reports the error and returns the result to go on with: 0 for UNDERFLOW, proposed for
// every other kind.
double ReportMathError(MathError kind, std::string_view routine, double proposed);

// One report that is shown: its parts, each NUL-terminated, and the whole text.
struct MathMessage {
  MathError kind;
  const char* kind_name;  // "DOMAIN", "SING" or "OVERFLOW"
  const char* routine;    // "sqrt", "pow", "log10", ...
  const char* text;       // "sqrt: DOMAIN error"
};

// The platform's channel: the host's handler or standard error, or a message box on
// Windows.
void ShowMathErrorMessage(const MathMessage& message);

}  // namespace vantrel
