// Where the calling thread's math-error messages go: the host's handler, or while none is
// installed standard error (a message box on Windows).
#pragma once

#include <cstddef>

#include "eval/math_error.h"
#include "vantrel.h"

namespace vantrel {

// Installs replacement for the calling thread and returns the channel it replaces.
vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement);

// The row of a table run whose evaluation the calling thread's reports come from (0 outside
// one), given to the handler with each report; returns the row it replaces.
size_t SetMessageRow(size_t row);

// Hands message to the handler of channel, which is not null, with row.
inline void SendToHandler(const vantrel_message_channel_t& channel, const MathMessage& message,
                          size_t row) {
  const vantrel_math_message_t report = {static_cast<int>(message.kind), message.kind_name,
                                         message.routine, message.text, row};
  channel.handler(channel.context, &report);
}

}  // namespace vantrel
