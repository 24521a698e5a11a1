// The benchmark's reference program, never shipped: a minimal Win32 dialog run under the same Wine
// as the console, so that Wine's own share of each figure can be told from the console's.
// "Texto" writes a new line into the box, numbered so that each press gives a new text, and after
// it the clock reading (QueryPerformanceCounter) taken when the click came, so that the driver can
// tell Wine's input delivery from the rest; "Aviso" shows a message box like the console's
// "Conectado". Its template is reference_dialog.rc.
#include <windows.h>

namespace {

enum { kBox = 101, kText = 102, kNotice = 103 };

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  static int presses = 0;
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case kText: {
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      char line[96];
      wsprintfA(line, "Linha %d\r\nTempo Total: 00:00:00\r\n%I64d", ++presses, now.QuadPart);
      SetDlgItemTextA(dialog, kBox, line);
      return TRUE;
    }
    case kNotice: MessageBoxA(dialog, "Conectado", "Aviso do Sistema", MB_ICONINFORMATION | MB_OK); return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return static_cast<int>(DialogBoxParamA(instance, MAKEINTRESOURCEA(1), nullptr, Proc, 0));
}
