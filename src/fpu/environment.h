// The floating-point environment of the processor the library is built for: its modes
// and their defaults, the entry into and return from the default modes, and the
// recording and raising of its exception flags, each processor in a file of its own.
#pragma once

#include "fpu/flag_set.h"

#if defined(__i386__) || defined(__x86_64__)
#include "fpu/environment_x86.h"
#elif defined(__aarch64__)
#include "fpu/environment_aarch64.h"
#else
#error "no floating-point environment for this processor (docs/design.md: a new processor)"
#endif

namespace vantrel {

// What each processor's room defines besides its types (ControlWords, HostModes,
// SavedFlags) and inline functions (ReadControlWords, RaiseInexact, Sum, Difference,
// Product, Quotient).

// Keeps the host's modes, as read in words, and what else of its state the room needs in
// host, and puts the default modes in place. The flags stay as they are: with every
// exception masked none of them traps.
void EnterDefaultModes(HostModes& host, ControlWords words);

// Puts the host's modes back with its own flags (the room says which flags raised since
// are dropped).
void LeaveDefaultModes(const HostModes& host);

// The flags as they are, then cleared.
SavedFlags SaveAndClearFlags();
// The flags as saved, exactly.
void RestoreFlags(const SavedFlags& saved);
// The flags raised since they were last cleared, in exception_flag's bits, then cleared.
ExceptionFlags TakeRaisedFlags();

// Raises flags, exactly these, each in its own unit, as an operation that raises them
// would.
void RaiseEveryFlagOf(ExceptionFlags flags);

// What most operations raise, the inexact flag alone, which RaiseInexact raises inline.
inline bool IsInexactAlone(ExceptionFlags flags) {
  return flags.double_unit == exception_flag::kInexact && flags.x87 == 0;
}

}  // namespace vantrel
