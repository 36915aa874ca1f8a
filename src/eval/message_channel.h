// Where the calling thread's math-error messages go, outside Windows: the host's handler,
// or standard error while none is installed.
#pragma once

#include "vantrel.h"

namespace vantrel {

// Installs replacement for the calling thread and returns the channel it replaces.
vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement);

}  // namespace vantrel
