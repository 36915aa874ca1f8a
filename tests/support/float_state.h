// The floating-point state of the processor the tests run on, as they read and set it, and
// the modes a host may set, each processor in a file of its own with the same names:
// FloatState, ReadFloatState, SetFloatState(FloatModes), ReadExceptionFlags (in
// exception_flag's bits, the x87 unit's shifted by 8), ClearExceptionFlags,
// MachineRaisesFlags, MachineKeepsExtendedPrecision, kDefaultModes, kHostModes, SeesTheModes,
// HostHasItsModesBack, MachineKeeps.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#include "support/float_state_x86.h"
#elif defined(__aarch64__)
#include "support/float_state_aarch64.h"
#endif
