// A pointer of each thread's own on Windows, in a slot of the system's thread-local
// storage. MinGW's thread_local allocates on a thread's first use and aborts when it
// cannot; a slot, taken when first needed, does neither.
#pragma once

#include <windows.h>

namespace vantrel {

class TlsSlot {
 public:
  TlsSlot() : index_(TlsAlloc()) {}
  ~TlsSlot() {
    if (index_ != TLS_OUT_OF_INDEXES) TlsFree(index_);
  }
  TlsSlot(const TlsSlot&) = delete;
  TlsSlot& operator=(const TlsSlot&) = delete;

  // False when the system had no slot left; the value is then not kept.
  bool Set(void* value) { return index_ != TLS_OUT_OF_INDEXES && TlsSetValue(index_, value); }
  // Null until the calling thread sets the slot, and when the system had none left.
  void* Get() const { return index_ != TLS_OUT_OF_INDEXES ? TlsGetValue(index_) : nullptr; }

 private:
  DWORD index_;
};

}  // namespace vantrel
