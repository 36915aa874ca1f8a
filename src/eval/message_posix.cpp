// The math-error channel outside Windows: one line on standard error, written at once.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "eval/math_error.h"

namespace vantrel {

void ShowMathErrorMessage(const char* message) {
  char line[80];
  const size_t length = std::strlen(message);
  std::memcpy(line, message, length);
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

}  // namespace vantrel
