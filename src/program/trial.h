// One trial of a computation whose math-error messages and exception flags the host must
// not see yet: its messages noted instead of shown, its flags recorded, and the host's
// channel and flags as they were afterwards. A preparation tries an operation of numbers
// this way; a run over a table so computes a block of rows at once.
#pragma once

#include "eval/message_channel.h"
#include "fpu/exception_flags.h"
#include "vantrel.h"

namespace vantrel {

class Trial {
 public:
  Trial() : host_channel_(SetMessageChannel({NoteMessage, &shown_})) {}
  ~Trial() { SetMessageChannel(host_channel_); }
  Trial(const Trial&) = delete;
  Trial& operator=(const Trial&) = delete;

  bool shown() const { return shown_; }
  FlagRecording& recording() { return recording_; }

 private:
  static void NoteMessage(void* shown, const vantrel_math_message_t*) {
    *static_cast<bool*>(shown) = true;
  }

  bool shown_ = false;
  const vantrel_message_channel_t host_channel_;
  FlagRecording recording_;
};

}  // namespace vantrel
