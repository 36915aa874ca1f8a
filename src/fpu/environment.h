// The floating-point environment of the processor the library is built for: its modes
// and their defaults, the entry into and return from the default modes, and the
// recording and raising of its exception flags, each processor in a file of its own.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include "fpu/environment_x86.h"
#elif defined(__aarch64__)
#include "fpu/environment_aarch64.h"
#else
#error "no floating-point environment for this processor (docs/design.md: a new processor)"
#endif
