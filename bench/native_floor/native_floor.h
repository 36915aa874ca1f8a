// What the functions that translate.py writes call: the host's lookup for a name and for
// "$deg", read as a run reads the answer, and the test of the floating-point modes that a
// run with steps makes before its first step.
#pragma once

#include <cmath>
#include <cstddef>

#include "fpu/host_environment.h"
#include "vantrel.h"

namespace native_floor {

// The host's lookup, set at run time so that the compiler cannot see into it.
extern lookup_t host_lookup;

// An answer that is not a real, out of line as in a run.
[[gnu::noinline, gnu::cold]] double RealOfOtherAnswer(value_t answer);
[[gnu::noinline, gnu::cold]] void InOtherModes();

inline double Name(const char* name) {
  const value_t answer = host_lookup(name);
  if (answer.kind & VT_REAL) [[likely]]
    return answer.rval;
  return RealOfOtherAnswer(answer);
}

inline double Angle(double (*function)(double), double x) {
  const value_t degrees = host_lookup("$deg");
  const bool in_degrees =
      (degrees.kind & VT_INT) ? degrees.ival != 0 : RealOfOtherAnswer(degrees) != 0;
  return in_degrees ? function(x * (M_PI / 180)) : function(x);
}

// The test of both control words that a run makes, the library's own.
inline void CheckModes() {
  if (!vantrel::HostUsesDefaultModes()) [[unlikely]]
    InOtherModes();
}

// One line of a corpus, translated without and with the test of the modes.
struct Line {
  const char* corpus;
  const char* text;
  double (*run)();
  double (*checked_run)();
};

extern const Line kLines[];
extern const size_t kLineCount;

}  // namespace native_floor
