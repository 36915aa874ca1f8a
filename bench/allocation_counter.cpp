/*
 * Replaces the program's global operator new and operator delete so that heap allocations can be
 * counted. The forms of new go through Allocate or AllocateAligned, which add one to a shared
 * atomic counter and then take memory from the C heap. The forms of delete give it back with free
 * and leave the counter alone, so it is a running total and a caller subtracts two readings.
 */
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

namespace {
// Constant-initialized, so it is ready before any static constructor allocates.
std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  // Relaxed order is enough, as no other data is published through the counter. A request that
  // then fails is counted too.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
  // asks for one.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // The alignment as a number for the rounding below: 40 bytes at alignment 32 become 71 / 32 * 32
  // = 64.
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}
}  // namespace

uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace bench

// Every replaceable form; the nothrow and sized ones forward to these.
void* operator new(std::size_t size) { return bench::Allocate(size); }
void* operator new[](std::size_t size) { return bench::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return bench::AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return bench::AllocateAligned(size, a);
}
// An exception leaving a noexcept function would end the program, so failure becomes null here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return bench::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
// free takes memory from both malloc and aligned_alloc, so the size and alignment passed to the
// other forms are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
