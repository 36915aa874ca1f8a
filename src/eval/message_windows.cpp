// The math-error channel on Windows: the handler the calling thread installed, or a
// message box (system/message_box_windows.h). The 32-bit DLL exports no way to install
// one, so there every message is a box.
// OLE's headers (through <windows.h>, for the thread slots) declare VT_INT and VT_ERROR as
// variant types: this file takes only vantrel.h's prefixed names.
#define VANTREL_NO_SHORT_NAMES
#include "eval/message_channel.h"
#include "system/message_box_windows.h"
#include "system/tls_slot_windows.h"

namespace vantrel {

namespace {

// The channel's two halves and the row of a table run, each in a slot of the thread's
// own: nothing is allocated.
struct ChannelSlots {
  TlsSlot handler;
  TlsSlot context;
  TlsSlot row;
};

ChannelSlots& Slots() {
  static ChannelSlots slots;
  return slots;
}

vantrel_message_channel_t CurrentChannel() {
  const ChannelSlots& slots = Slots();
  return {reinterpret_cast<vantrel_message_handler_t>(slots.handler.Get()), slots.context.Get()};
}

}  // namespace

// Without a system slot left the channel stays the message box.
vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement) {
  const vantrel_message_channel_t previous = CurrentChannel();
  ChannelSlots& slots = Slots();
  if (slots.context.Set(replacement.context) &&
      !slots.handler.Set(reinterpret_cast<void*>(replacement.handler))) {
    slots.context.Set(nullptr);
  }
  return previous;
}

// Without a system slot left the row stays 0.
size_t SetMessageRow(size_t row) {
  TlsSlot& slot = Slots().row;
  const size_t previous = reinterpret_cast<size_t>(slot.Get());
  slot.Set(reinterpret_cast<void*>(row));
  return previous;
}

void ShowMathErrorMessage(const MathMessage& message) {
  // A copy: the handler may install another channel, or evaluate in turn.
  const vantrel_message_channel_t current = CurrentChannel();
  if (!current.handler) {
    ShowErrorBox(message.text);
    return;
  }
  SendToHandler(current, message, reinterpret_cast<size_t>(Slots().row.Get()));
}

}  // namespace vantrel
