#pragma once
#include "kit/win.h"

// Visual styles through UxTheme, which is loaded at run time: the platform may not have it.
namespace kit {

enum class PushButtonState { Normal = 1, Pressed = 3, Disabled = 4 };  // PBS_*

// The themed push-button face into `content`'s rectangle; false when themes are off, so the
// caller draws the classic one.
bool DrawThemedPushButton(HWND hwnd, HDC dc, const RECT& rect, PushButtonState state, RECT& content);

}  // namespace kit
