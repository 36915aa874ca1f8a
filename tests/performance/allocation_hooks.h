// Counts every heap allocation made in this test program: operator new in all its forms,
// and, where the C library allows it, malloc, calloc and realloc as well. Under
// AddressSanitizer, which owns malloc, only operator new is counted.
#pragma once

#include <cstdint>

namespace vantrel::testing {

// Allocations since the program started.
uint64_t AllocationCount();

// True when malloc and its relatives are counted too.
bool CountsMalloc();

}  // namespace vantrel::testing
