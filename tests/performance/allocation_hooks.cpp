/*
 * Replaces the global operator new and delete, and on glibc builds without a sanitizer also
 * malloc, calloc, realloc and free, so that heap requests raise one shared atomic counter before
 * being passed on. A test reads AllocationCount before and after a call and takes the difference.
 * Releases are never counted, so the number only grows.
 */
#include "allocation_hooks.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
// The __has_feature test is nested because a preprocessor lacking it could not parse the call in a
// joint condition.
#define VANTREL_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTREL_SANITIZER_OWNS_MALLOC 1
#endif
#if defined(__GLIBC__) && !defined(VANTREL_SANITIZER_OWNS_MALLOC)
#define VANTREL_HOOK_MALLOC 1
#else
#define VANTREL_HOOK_MALLOC 0
#endif

namespace {
// Constant-initialized, so requests made by static constructors before main are counted correctly.
std::atomic<uint64_t> allocations{0};
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

#if VANTREL_HOOK_MALLOC
// glibc's own entry points; the definitions below take the place of malloc and its
// relatives for the whole process, and hand every request on to them.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
// Counts one per call, even if the block is resized in place.
void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
}
#endif

namespace {
// Goes past the hooked malloc, since callers have already counted and one new would otherwise
// count twice. Zero becomes 1 because malloc(0) may return null, which Allocate would take for
// failure.
void* RawAllocate(size_t size) {
#if VANTREL_HOOK_MALLOC
  return __libc_malloc(size ? size : 1);
#else
  return std::malloc(size ? size : 1);
#endif
}

void* Allocate(size_t size) {
  Count();
  if (void* p = RawAllocate(size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  Count();
  // Rounding up: 20 bytes at alignment 16 give 35 / 16 * 16 = 32.
  const auto align = static_cast<size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) return p;
  throw std::bad_alloc();
}

// One path serves every delete, as free accepts blocks from both malloc and aligned_alloc.
void Release(void* p) { std::free(p); }
}  // namespace

namespace vantrel::testing {
uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
bool CountsMalloc() { return VANTREL_HOOK_MALLOC != 0; }
}  // namespace vantrel::testing

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// Failure returns null instead of throwing, and the attempt still counts.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  Count();
  return RawAllocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  Count();
  return RawAllocate(size);
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
