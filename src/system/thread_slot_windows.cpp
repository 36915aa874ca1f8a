#include "system/thread_slot.h"

#include <windows.h>

namespace vantrel {

namespace {

// MinGW's thread_local allocates on a thread's first use and aborts when it cannot; a slot
// of the system's thread-local storage, taken when first needed, does neither.
class SystemSlot {
 public:
  SystemSlot() : index_(TlsAlloc()) {}
  ~SystemSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }
  SystemSlot(const SystemSlot&) = delete;
  SystemSlot& operator=(const SystemSlot&) = delete;

  bool Set(void* value) { return index_ != TLS_OUT_OF_INDEXES && TlsSetValue(index_, value); }
  void* Get() const { return index_ != TLS_OUT_OF_INDEXES ? TlsGetValue(index_) : nullptr; }

 private:
  DWORD index_;
};

SystemSlot& Slot() {
  static SystemSlot slot;
  return slot;
}

}  // namespace

bool SetThreadSlot(void* value) { return Slot().Set(value); }

void* ThreadSlot() { return Slot().Get(); }

}  // namespace vantrel
