// Plain Win32 window for the UI driver's own tests: an edit to type into, buttons to click,
// a message box to find and a chosen exit code.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "driver_target.h"

namespace {

using namespace driver_target;

// Set by "Sair" from the edit's text and passed to PostQuitMessage on WM_DESTROY, so it reaches
// WinMain's return through the WM_QUIT wParam.
int exitCode = 0;
// Only grows; "Contar" shows it in the count label.
int count = 0;
// True only while "Bloquear" sleeps; WM_CTLCOLORSTATIC reads it to colour the status label.
bool blocked = false;
// The control that had the focus when the window was last deactivated.
HWND savedFocus = nullptr;

std::string ItemText(HWND dialog, int id) {
  char buf[256];
  // Text longer than 255 characters is truncated to fit the buffer; a zero or negative count gives
  // an empty string.
  int n = GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

void add(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
  // Classes whose name begins with 'E' (the edits) get a sunken client edge. The id travels in the
  // HMENU argument, as child windows expect.
  CreateWindowExA(cls[0] == 'E' ? WS_EX_CLIENTEDGE : 0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      add(hwnd, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kEdit, 10, 10, 200, 24);
      add(hwnd, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kSecondEdit, 10, 44, 200, 24);
      add(hwnd, "BUTTON", "Aviso", WS_TABSTOP | BS_PUSHBUTTON, kNotice, 220, 10, 80, 26);
      add(hwnd, "BUTTON", "Contar", WS_TABSTOP | BS_PUSHBUTTON, kCount, 220, 44, 80, 26);
      add(hwnd, "BUTTON", "Sair", WS_TABSTOP | BS_PUSHBUTTON, kQuit, 310, 10, 80, 26);
      add(hwnd, "BUTTON", "Bloquear", WS_TABSTOP | BS_PUSHBUTTON, kBlock, 310, 44, 80, 26);
      add(hwnd, "STATIC", "cliques: 0", 0, kCountLabel, 10, 80, 180, 20);
      add(hwnd, "STATIC", "", 0, kClickLabel, 200, 80, 190, 20);
      add(hwnd, "STATIC", "", 0, kStatusLabel, 10, 104, 180, 20);
      add(hwnd, "STATIC", "", 0, kKeysLabel, 200, 104, 190, 20);
      return 0;
    case WM_ACTIVATE:
      // A plain window does not keep its focused control across activation; a dialog would.
      if (LOWORD(wp) == WA_INACTIVE) {
        savedFocus = GetFocus();
      } else {
        // The saved control is restored only if it is still a child of this window; otherwise the
        // first edit takes the focus.
        SetFocus(savedFocus && IsChild(hwnd, savedFocus) ? savedFocus : GetDlgItem(hwnd, kEdit));
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      if (blocked && GetDlgCtrlID(reinterpret_cast<HWND>(lp)) == kStatusLabel) {
        // The brush is created once, on first use, and kept for the life of the process. The
        // returned brush fills the label, and SetBkColor fills behind its text.
        static HBRUSH busy = CreateSolidBrush(RGB(kBusy[0], kBusy[1], kBusy[2]));
        SetBkColor(reinterpret_cast<HDC>(wp), RGB(kBusy[0], kBusy[1], kBusy[2]));
        return reinterpret_cast<LRESULT>(busy);
      }
      break;
    case WM_LBUTTONDOWN: {
      // The coordinates pass through short, so a negative coordinate shows with its sign instead
      // of as a large 16-bit number.
      std::string at =
          std::to_string(static_cast<short>(LOWORD(lp))) + "," + std::to_string(static_cast<short>(HIWORD(lp)));
      SetDlgItemTextA(hwnd, kClickLabel, at.c_str());
      return 0;
    }
    case WM_COMMAND:
      // Only button clicks are handled here; other notifications, such as edit changes, go on to
      // DefWindowProcA.
      if (HIWORD(wp) != BN_CLICKED) break;
      switch (LOWORD(wp)) {
        case kNotice: {
          std::string message = "Rel\xE9: " + ItemText(hwnd, kEdit);
          MessageBoxA(hwnd, message.c_str(), "Aviso do Sistema", MB_OK | MB_ICONINFORMATION);
          return 0;
        }
        case kQuit:
          // atoi gives 0 for empty or non-numeric text, so "Sair" then ends the program with exit
          // code 0.
          exitCode = std::atoi(ItemText(hwnd, kEdit).c_str());
          DestroyWindow(hwnd);
          return 0;
        case kCount:
          SetDlgItemTextA(hwnd, kCountLabel, ("cliques: " + std::to_string(++count)).c_str());
          // A negative GetKeyState means the key was down as of the message being processed, not
          // at the moment of the call.
          SetDlgItemTextA(hwnd, kKeysLabel, GetKeyState(VK_F4) < 0 ? "F4" : "");
          return 0;
        case kBlock: {
          // Painted at once, then the thread blocks: what a screenshot taken meanwhile can show.
          HWND status = GetDlgItem(hwnd, kStatusLabel);
          blocked = true;
          SetWindowTextA(status, "bloqueado");
          // RDW_UPDATENOW paints the label at once, because no message is handled while the thread
          // sleeps.
          RedrawWindow(status, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
          // Wine puts what a thread painted on the screen when the thread goes idle, or on a later
          // paint at least 50 ms after it was last idle; a zero-timeout wait counts as idle.
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
          Sleep(kBlockMs);
          blocked = false;
          // The colour goes with `blocked` being false, but the label is repainted only once
          // messages flow again.
          SetWindowTextA(status, "desbloqueado");
          return 0;
        }
      }
      break;
    // PostQuitMessage makes GetMessageA return 0, leaving exitCode in msg.wParam.
    case WM_DESTROY: PostQuitMessage(exitCode); return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // The class brush fills the client area with kBackground wherever no control lies.
  wc.hbrBackground = CreateSolidBrush(RGB(kBackground[0], kBackground[1], kBackground[2]));
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);

  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{0, 0, kClientWidth, kClientHeight};
  // The outer rectangle is enlarged so that the client area is exactly kClientWidth by
  // kClientHeight.
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
  HWND main = CreateWindowExA(WS_EX_CONTROLPARENT, kClass, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  if (!main) return 99;
  ShowWindow(main, show);
  UpdateWindow(main);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // IsDialogMessageA gives Tab and Shift+Tab movement between the WS_TABSTOP controls. A message
    // it handled must not be dispatched again.
    if (!IsDialogMessageA(main, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // After WM_QUIT this is the exitCode posted on WM_DESTROY.
  return static_cast<int>(msg.wParam);
}
