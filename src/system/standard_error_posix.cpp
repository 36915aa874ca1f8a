/*
 * Joins text and newline in a stack buffer, then writes it out, resuming after short writes.
 */
#include "system/standard_error_posix.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel {

void WriteLineToStandardError(const char* text) {
  char line[80];
  const size_t length = std::strlen(text);
  std::memcpy(line, text, length);
  line[length] = '\n';
  const char* next = line;
  size_t left = length + 1;
  while (left > 0) {
    const ssize_t written = ::write(STDERR_FILENO, next, left);
    if (written < 0) {
      // Interrupted before any byte went out, so next and left still hold.
      if (errno == EINTR) continue;
      return;  // nowhere to report to
    }
    next += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace vantrel
