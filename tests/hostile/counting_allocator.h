// The program's operator new and delete, replaced to count allocations and to make one
// chosen allocation fail, so that a test can walk a call through every failure it can meet.
#pragma once

#include <cstddef>

namespace vantrel::testing {

// Allocations made since the last ArmAllocationFailure, whether or not one is armed.
size_t AllocationsSinceArmed();

// Allocations made and not yet released, by the whole program, and the bytes they hold.
long LiveAllocations();
long LiveBytes();

// The n-th allocation from now on fails (std::bad_alloc, or null for the nothrow forms);
// 0 makes none fail. Either way the count starts again from zero.
void ArmAllocationFailure(size_t n);

// Arms for the lifetime of the scope and disarms at its end.
class AllocationFailureScope {
 public:
  explicit AllocationFailureScope(size_t n) { ArmAllocationFailure(n); }
  ~AllocationFailureScope() { ArmAllocationFailure(0); }
  AllocationFailureScope(const AllocationFailureScope&) = delete;
  AllocationFailureScope& operator=(const AllocationFailureScope&) = delete;
};

}  // namespace vantrel::testing
