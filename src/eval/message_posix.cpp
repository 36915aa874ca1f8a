// The math-error channel outside Windows: the handler the calling thread installed, or
// one line on standard error, written at once.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/attributes.h"
#include "eval/math_error.h"
#include "eval/message_channel.h"

namespace vantrel {

namespace {

// Initial-exec: reserved with the thread, so that no report has to allocate it.
VANTREL_RESERVED_WITH_THREAD thread_local vantrel_message_channel_t channel = {nullptr, nullptr};
VANTREL_RESERVED_WITH_THREAD thread_local size_t message_row = 0;

void WriteToStandardError(const char* text) {
  char line[80];
  const size_t length = std::strlen(text);
  std::memcpy(line, text, length);
  line[length] = '\n';
  // One write per message keeps lines whole when several threads report at once.
  const char* next = line;
  size_t left = length + 1;
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report to
    }
    next += written;
    left -= static_cast<size_t>(written);
  }
}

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
    WriteToStandardError(message.text);
    return;
  }
  const vantrel_math_message_t report = {static_cast<int>(message.kind), message.kind_name,
                                         message.routine, message.text, message_row};
  current.handler(current.context, &report);
}

}  // namespace vantrel
