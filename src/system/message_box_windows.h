// The Windows message box that shows a math-error message to the user.
#pragma once

namespace vantrel {

// A task-modal box with the error icon, brought to the foreground and captioned with the
// host executable's file name, showing text (plain ASCII). It holds the calling thread
// until the user dismisses it.
void ShowErrorBox(const char* text);

}  // namespace vantrel
