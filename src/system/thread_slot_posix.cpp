#include "system/thread_slot.h"

#include "base/attributes.h"

namespace vantrel {

namespace {

// Reserved with the thread, so that no call has to allocate it.
VANTREL_RESERVED_WITH_THREAD thread_local void* slot = nullptr;

}  // namespace

bool SetThreadSlot(void* value) {
  slot = value;
  return true;
}

void* ThreadSlot() { return slot; }

}  // namespace vantrel
