// The load-time entry of the Windows DLLs. The library keeps no state between calls, so
// there is nothing to set up or tear down: every notification (process and thread,
// attach and detach) is answered with success.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
