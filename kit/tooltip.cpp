#include "kit/tooltip.h"

#include "kit/control.h"
#include "kit/dialog.h"
#include "kit/win.h"

#include <commctrl.h>

namespace {

HWND TooltipWindow() {
  static HWND window = [] {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    // No owner: it serves every window of the process and lives as long as the process.
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
  }();
  return window;
}

void Register(HControl& control) {
  HWND tip = TooltipWindow();
  if (!tip || !control.handle()) return;
  TOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V1_SIZE;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = control.parent().handle();
  info.uId = reinterpret_cast<UINT_PTR>(control.handle());
  info.lpszText = const_cast<char*>(control.tooltip().c_str());  // the tooltip keeps a copy
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

void kit::UseTooltips() { SetTooltipHook(&Register); }
