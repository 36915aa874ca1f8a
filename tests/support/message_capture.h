// The math-error messages a stretch of a test shows, one line each, as the user would see
// them: outside Windows what goes to standard error; on Windows, where the default is a
// message box, what a channel installed for the stretch receives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "vantrel.h"

namespace vantrel::testing {

class MessageCapture {
 public:
  MessageCapture() { Start(); }
  ~MessageCapture() { Stop(); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  // The messages since the start; the first call ends the capture.
  std::string Stop() {
    if (!stopped_) Finish();
    stopped_ = true;
    return lines_;
  }

 private:
#if defined(_WIN32)
  void Start() { previous_ = vantrel_set_message_channel({&Append, &lines_}); }
  void Finish() { vantrel_set_message_channel(previous_); }
  static void Append(void* lines, const vantrel_math_message_t* message) {
    *static_cast<std::string*>(lines) += std::string(message->text) + "\n";
  }
  vantrel_message_channel_t previous_{};
#else
  void Start() { ::testing::internal::CaptureStderr(); }
  void Finish() { lines_ = ::testing::internal::GetCapturedStderr(); }
#endif

  std::string lines_;
  bool stopped_ = false;
};

}  // namespace vantrel::testing
