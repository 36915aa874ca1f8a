#include "system/thread_slot.h"

namespace vantrel {

namespace {

// Initial-exec: reserved with the thread, so that no call has to allocate it.
__attribute__((tls_model("initial-exec"))) thread_local void* slot = nullptr;

}  // namespace

bool SetThreadSlot(void* value) {
  slot = value;
  return true;
}

void* ThreadSlot() { return slot; }

}  // namespace vantrel
