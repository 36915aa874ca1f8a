/*
 * Keeps a pointer per thread in one shared TlsSlot, reserved by whichever function runs first.
 */
#include "system/thread_slot.h"
#include "system/tls_slot_windows.h"

namespace vantrel {

namespace {

TlsSlot& Slot() {
  static TlsSlot slot;
  return slot;
}

}  // namespace

bool SetThreadSlot(void* value) { return Slot().Set(value); }

void* ThreadSlot() { return Slot().Get(); }

}  // namespace vantrel
