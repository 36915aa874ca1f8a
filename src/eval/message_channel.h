// Where the calling thread's math-error messages go, outside Windows: the host's handler,
// or standard error while none is installed.
#pragma once

#include <cstddef>

#include "vantrel.h"

namespace vantrel {

// Installs replacement for the calling thread and returns the channel it replaces.
vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement);

// The row of a table run whose evaluation the calling thread's reports come from (0 outside
// one), given to the handler with each report; returns the row it replaces.
size_t SetMessageRow(size_t row);

}  // namespace vantrel
