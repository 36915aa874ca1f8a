// The exported setting of the math-error channel (not on Windows, where the DLL shows a
// message box and exports only Eval).
#include "vantrel.h"

#include "eval/message_channel.h"

extern "C" VANTREL_API vantrel_message_channel_t
vantrel_set_message_channel(vantrel_message_channel_t channel) {
  return vantrel::SetMessageChannel(channel);
}
