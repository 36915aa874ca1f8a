// The exception flags as a computation raises them: recorded once, where a prepared
// program computes an operation of numbers ahead of its runs, and raised again by each
// run at the place the operation had, so that the run's flags are those its arithmetic
// would have raised.
#pragma once

#include "fpu/environment.h"
#include "fpu/flag_set.h"

namespace vantrel {

// For its lifetime, the flags cleared, so that Take reads what the computations since
// raised; at its end the flags as they were before, exactly. What is recorded must be
// computed in calls the compiler cannot move across the recording: functions marked
// VANTREL_FLAGS_BOUNDARY (base/attributes.h).
class FlagRecording {
 public:
  FlagRecording() : saved_(SaveAndClearFlags()) {}
  ~FlagRecording() { RestoreFlags(saved_); }
  FlagRecording(const FlagRecording&) = delete;
  FlagRecording& operator=(const FlagRecording&) = delete;

  // The flags raised since the recording began or since the last Take, which clears them.
  ExceptionFlags Take() { return TakeRaisedFlags(); }

 private:
  SavedFlags saved_;  // with the host's flags
};

// Raises flags, exactly these, each in its own unit, as an operation that raises them
// would: the inexact flag with an overflow or an underflow, as every masked one raises it
// (in the default modes, where runs compute). What most operations raise, the inexact
// flag alone, is raised inline in a few instructions instead of a call of some twenty;
// the instruction stays in its place among the calls around it, a callback among them.
inline void RaiseFlags(ExceptionFlags flags) {
  if (IsInexactAlone(flags)) [[likely]] {
    RaiseInexact();
    return;
  }
  RaiseEveryFlagOf(flags);
}

}  // namespace vantrel
