#include "system/message_box_windows.h"

#include <windows.h>

#include <iterator>
#include <new>
#include <string>

namespace vantrel {

namespace {

constexpr UINT kMessageStyle = MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL;

// The wide form keeps an executable name that has no ANSI spelling intact.
std::wstring HostExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // truncated: the name did not fit
  }
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

}  // namespace

void ShowErrorBox(const char* message) {
  // The message is plain ASCII and short, so widening it character by character is exact.
  wchar_t text[80];
  size_t length = 0;
  for (; message[length] != '\0' && length + 1 < std::size(text); ++length) {
    text[length] = static_cast<unsigned char>(message[length]);
  }
  text[length] = L'\0';
  // The caption is the one thing that needs memory; without it the box goes uncaptioned
  // rather than let an exception out of the library.
  std::wstring caption;
  try {
    caption = FileNameOf(HostExecutablePath());
  } catch (const std::bad_alloc&) {
  }
  MessageBoxW(nullptr, text, caption.c_str(), kMessageStyle);
}

}  // namespace vantrel
