// The math-error channel outside Windows: the handler the calling thread installed, or
// one line on standard error, written at once.
#include "base/attributes.h"
#include "eval/message_channel.h"
#include "system/standard_error_posix.h"

namespace vantrel {

namespace {

// Initial-exec: reserved with the thread, so that no report has to allocate it.
VANTREL_RESERVED_WITH_THREAD thread_local vantrel_message_channel_t channel = {nullptr, nullptr};
VANTREL_RESERVED_WITH_THREAD thread_local size_t message_row = 0;

}  // namespace

vantrel_message_channel_t SetMessageChannel(vantrel_message_channel_t replacement) {
  const vantrel_message_channel_t previous = channel;
  channel = replacement;
  return previous;
}

size_t SetMessageRow(size_t row) {
  const size_t previous = message_row;
  message_row = row;
  return previous;
}

void ShowMathErrorMessage(const MathMessage& message) {
  // A copy: the handler may install another channel, or evaluate in turn.
  const vantrel_message_channel_t current = channel;
  if (!current.handler) {
    WriteLineToStandardError(message.text);
    return;
  }
  SendToHandler(current, message, message_row);
}

}  // namespace vantrel
