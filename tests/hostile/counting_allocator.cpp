/*
 * Routes the replaced operator new forms into Allocate and the delete forms into Release, so both
 * sides keep the same books. The throwing forms go through AllocateOrThrow, which turns null into
 * std::bad_alloc, while the nothrow forms hand the null back. The counters are process-wide
 * atomics, so allocations on every thread share one numbering and one live total.
 */
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace vantrel::testing {

namespace {

std::atomic<size_t> allocations_since_armed{0};
std::atomic<size_t> failing_allocation{0};
std::atomic<long> live_allocations{0};
std::atomic<long> live_bytes{0};

// Null when this allocation is the one chosen to fail.
void* Allocate(size_t size, size_t alignment) {
  // A failed attempt uses up a number too. After ArmAllocationFailure(3) the third allocation gets
  // null and the fourth succeeds; numbers start at 1, so an armed 0 matches none.
  const size_t number = ++allocations_since_armed;
  if (number == failing_allocation.load()) return nullptr;
  // malloc(0) may return null, which callers would take for a failure.
  if (size == 0) size = 1;
  // aligned_alloc gets a size rounded up to a multiple of the alignment: 100 bytes at alignment 64
  // become 128.
  void* memory =
      alignment <= alignof(std::max_align_t)
          ? std::malloc(size)
          : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (memory) {
    ++live_allocations;
    // Counts the usable size, not the requested one, because Release has only the pointer and must
    // subtract the same figure.
    live_bytes += long(malloc_usable_size(memory));
  }
  return memory;
}

void* AllocateOrThrow(size_t size, size_t alignment) {
  void* memory = Allocate(size, alignment);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void Release(void* memory) {
  if (!memory) return;
  --live_allocations;
  // The size must be read before free, while the block is still valid.
  live_bytes -= long(malloc_usable_size(memory));
  std::free(memory);
}

}  // namespace

size_t AllocationsSinceArmed() { return allocations_since_armed.load(); }
long LiveAllocations() { return live_allocations.load(); }
long LiveBytes() { return live_bytes.load(); }

// Leaves the live totals alone. These are two separate stores, so the numbering is exact only if
// no other thread allocates meanwhile.
void ArmAllocationFailure(size_t n) {
  failing_allocation = n;
  allocations_since_armed = 0;
}

}  // namespace vantrel::testing

namespace {
constexpr size_t kPlain = alignof(std::max_align_t);
}

void* operator new(size_t size) { return vantrel::testing::AllocateOrThrow(size, kPlain); }
void* operator new[](size_t size) { return vantrel::testing::AllocateOrThrow(size, kPlain); }
void* operator new(size_t size, std::align_val_t alignment) {
  return vantrel::testing::AllocateOrThrow(size, size_t(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return vantrel::testing::AllocateOrThrow(size, size_t(alignment));
}
// Calls Allocate directly, since an exception leaving a noexcept function would terminate the
// program.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return vantrel::testing::Allocate(size, kPlain);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return vantrel::testing::Allocate(size, kPlain);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return vantrel::testing::Allocate(size, size_t(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return vantrel::testing::Allocate(size, size_t(alignment));
}

void operator delete(void* memory) noexcept { vantrel::testing::Release(memory); }
void operator delete[](void* memory) noexcept { vantrel::testing::Release(memory); }
void operator delete(void* memory, size_t) noexcept { vantrel::testing::Release(memory); }
void operator delete[](void* memory, size_t) noexcept { vantrel::testing::Release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { vantrel::testing::Release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept {
  vantrel::testing::Release(memory);
}
void operator delete(void* memory, size_t, std::align_val_t) noexcept {
  vantrel::testing::Release(memory);
}
void operator delete[](void* memory, size_t, std::align_val_t) noexcept {
  vantrel::testing::Release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  vantrel::testing::Release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  vantrel::testing::Release(memory);
}
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  vantrel::testing::Release(memory);
}
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept {
  vantrel::testing::Release(memory);
}
