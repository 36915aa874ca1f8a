// Where the calling thread's math-error messages go: the host's handler, or while none is
// installed standard error (a message box on Windows).
#pragma once

#include "vantrel.h"

namespace vantrel {

// Installs replacement for the calling thread and returns the channel it replaces.
vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement);

}  // namespace vantrel
