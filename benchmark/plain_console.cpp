// The benchmark's plain console, never shipped: what the console's start, relay test and connect
// ask of the platform, in plain Win32 without the window kit, so that ./bench can tell the
// console's own cost from what that work costs under Wine. The same window (the same controls and
// styles, fonts, tooltips, an icon, the same manifest); the same transport (app/transport/inet.h); the
// results box changed and repainted (border and scroll bars included) the same three times per
// test; the same notice opened, painted and closed around the connect; the same five controls
// switched; the same message boxes.
//
//   bench_plain_console.exe PORT    the fake controller's device port on 127.0.0.1
//
// "Testar" takes the relay number from its field, as the console does.
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

#include "app/transport/inet.h"
#include "app/logic/relay_rules.h"

namespace {

enum {
  kIP = 101,
  kPort,
  kRelay,
  kCommand,
  kConnect = 201,
  kDisconnect,
  kTest,
  kClose,
  kResults = 301,
  kNoticeText = 401
};

long long port = 0;
Socket connection;
HBRUSH white = nullptr;

void Flush() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_PAINT); }

// As the results box's SetText then Refresh.
void Show(HWND box, const std::string& text) {
  SetWindowTextA(box, text.c_str());
  SendMessageA(box, EM_SETSEL, 0, 0);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  Flush();
}

std::string Text(HWND h) {
  char buf[1024];
  return std::string(buf, GetWindowTextA(h, buf, sizeof buf));
}

HFONT Font(int height) { return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, ""); }

INT_PTR CALLBACK NoticeProc(HWND notice, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      static HFONT font = Font(-11);
      SendDlgItemMessageA(notice, kNoticeText, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: return reinterpret_cast<INT_PTR>(white);
  }
  return FALSE;
}

void AddTooltip(HWND tip, HWND window, int id, const char* text) {
  TOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V1_SIZE;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = window;
  info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(window, id));
  info.lpszText = const_cast<char*>(text);
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void Switch(HWND window, bool connected) {
  for (int id : {kConnect, kClose, kIP, kPort}) EnableWindow(GetDlgItem(window, id), !connected);
  EnableWindow(GetDlgItem(window, kDisconnect), connected);
}

void Connect(HWND window) {
  HWND notice = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2), window, NoticeProc, 0);
  ShowWindow(notice, SW_SHOW);
  RedrawWindow(notice, nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
  Flush();
  SetDlgItemTextA(notice, kNoticeText, "Aguarde, Conectando...");  // as the console's MSGRUN does
  UpdateWindow(GetDlgItem(notice, kNoticeText));
  Flush();
  INETINIT();
  connection = INETCONNECTIP("127.0.0.1", port);
  if (INETERRORCODE(*connection) != 0) {
    DestroyWindow(notice);
    MessageBoxA(window, "Erro ao Tentar se conectar", "Aviso do Sistema", MB_ICONINFORMATION | MB_OK);
    INETCLEANUP();
    return;
  }
  INETSEND(connection.get(), "@1r1L");
  INETSEND(connection.get(), "@1r2L");
  DestroyWindow(notice);
  SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window, kTest)), TRUE);
  Switch(window, true);
  MessageBoxA(window, "Conectado", "Aviso do Sistema", MB_ICONINFORMATION | MB_OK);
}

void Disconnect(HWND window) {
  INETCLOSE(connection.get());
  INETCLEANUP();
  Switch(window, false);
  MessageBoxA(window, "Desconectado", "Aviso do Sistema", MB_ICONINFORMATION | MB_OK);
}

void Test(HWND window) {
  HWND box = GetDlgItem(window, kResults);
  long long start = relay::TIMETOSEC(relay::TIME());
  std::string sent = relay::RelayCommand(GetDlgItemInt(window, kRelay, nullptr, TRUE), 'S');
  if (INETSEND(connection.get(), sent) < 0) return;
  Show(box, "Enviou comando: " + sent);
  std::string answer = relay::SPACE(2);
  if (INETRECV(connection.get(), answer) < 0) return;
  Show(box, Text(box) + "\r\nRetorno: " + relay::AnswerText(answer));
  long long end = relay::TIMETOSEC(relay::TIME());
  Show(box, Text(box) + "\r\nTempo Total: " + relay::SECTOTIME(relay::ElapsedSeconds(start, end)));
}

INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_APPLICATION)));
      HFONT font = Font(-13), small = Font(-11);
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetDlgCtrlID(c) == kResults ? small : font), FALSE);
      SetDlgItemTextA(window, kIP, "127.0.0.1");
      SetDlgItemTextA(window, kPort, std::to_string(port).c_str());
      SetDlgItemTextA(window, kRelay, "1");
      SetDlgItemTextA(window, kCommand, "@S");
      INITCOMMONCONTROLSEX init{sizeof(init), ICC_WIN95_CLASSES};
      InitCommonControlsEx(&init);
      HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
      AddTooltip(tip, window, kIP, "Informe o IP");
      AddTooltip(tip, window, kPort, "Informe a porta");
      AddTooltip(tip, window, kRelay, "Informe o rel\xE9 que deseja testar");
      AddTooltip(tip, window, kCommand, "Informe o comando");
      AddTooltip(tip, window, kConnect, "Clique para conectar no dispositivo");
      AddTooltip(tip, window, kDisconnect, "Clique para Desconectar");
      AddTooltip(tip, window, kTest, "Clique para testar o comando");
      AddTooltip(tip, window, kClose, "Clique para fechar o aplicativo");
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wparam) != BN_CLICKED) return FALSE;  // BS_NOTIFY buttons tell of their focus too
      switch (LOWORD(wparam)) {
        case kConnect: Connect(window); return TRUE;
        case kDisconnect: Disconnect(window); return TRUE;
        case kTest: Test(window); return TRUE;
        case kClose:
        case IDCANCEL: EndDialog(window, 0); return TRUE;
      }
  }
  return FALSE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  port = std::atoll(commandLine);
  white = CreateSolidBrush(RGB(255, 255, 255));
  return static_cast<int>(DialogBoxParamA(instance, MAKEINTRESOURCEA(1), nullptr, Proc, 0));
}
