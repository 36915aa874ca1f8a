// Where the calling thread's math-error messages go: the host's handler, or while none is
// installed standard error (a message box on Windows).
#pragma once

#include "eval/math_error.h"
#include "vantrel.h"

namespace vantrel {

// Installs replacement for the calling thread and returns the channel it replaces.
vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement);

// Hands message to the handler of channel, which is not null.
inline void SendToHandler(const vantrel_message_channel_t& channel, const MathMessage& message) {
  const vantrel_math_message_t report = {static_cast<int>(message.kind), message.kind_name,
                                         message.routine, message.text};
  channel.handler(channel.context, &report);
}

}  // namespace vantrel
