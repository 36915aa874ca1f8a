// Counts the heap allocations made through operator new in this program, by the
// benchmark itself and by every library it links (their operator new resolves to the
// replacement in allocation_counter.cpp).
#pragma once

#include <cstdint>

namespace bench {

// Allocations since the program started.
uint64_t AllocationCount();

// The allocations made while fn runs.
template <typename Fn>
uint64_t CountAllocations(Fn&& fn) {
  const uint64_t before = AllocationCount();
  fn();
  return AllocationCount() - before;
}

}  // namespace bench
