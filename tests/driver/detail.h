// Driver internals shared between its source files.
#pragma once

#include <windows.h>

#include <string>

namespace drv::detail {

// Waits until target's thread has handled the input queued for it; false (and why) on a timeout.
bool drain(HWND target, DWORD timeout_ms, std::string* why = nullptr);

// Presses again the keys held with key_down that Wine let go after target's thread read X events.
void keep_held(HWND target);

}  // namespace drv::detail
