// Driver internals shared between its source files.
#pragma once

#include <windows.h>

#include <string>

namespace drv::detail {

// Waits until target's thread has handled the input queued for it; false (and why) on a timeout.
bool Drain(HWND target, DWORD timeoutMs, std::string* why = nullptr);

}  // namespace drv::detail
