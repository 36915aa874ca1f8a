// Standard error outside Windows, where a math-error message goes by default.
#pragma once

namespace vantrel {

// Writes text and a newline to standard error in one write, so that the lines of threads
// that report at once stay whole; text is at most 78 characters.
void WriteLineToStandardError(const char* text);

}  // namespace vantrel
