// The five edit fields of the main window at their real geometry and fonts, in a dialog with the
// main window's settings, and one plain button after them for the edit field scenarios.
//
// The button's action runs the options in order, then shows the state as the window title:
//   ip=[address]|porta=N|rele=N|envia=[command]|retorno=[results text]|get=[results box GetText]
// with the bytes 0, CR, LF and backslash written \0, \r, \n and \\.
// Options: --set TEXT  SetText on the results box (TEXT may hold \0, \r and \n)
//          --refresh   Refresh of the results box
//          --block MS  a deliberate block of the user-interface thread
//          --disable-port  disables the port field
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window_fields.h"
#include "app/window_styles.h"
#include "kit/dialog.h"
#include "demo_button.h"
#include "kit/edit.h"
#include "kit/font.h"
#include "kit/keyboard.h"

namespace {

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\0': out += "\\0"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    out += c == '0' ? '\0' : c == 'r' ? '\r' : c == 'n' ? '\n' : c;
  }
  return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::vector<std::string> args(__argv + 1, __argv + __argc);

  std::string address = fields::kStartAddress;
  long long port = fields::kStartPort;
  long long relay = fields::kStartRelay;
  std::string command = fields::kStartCommand;
  std::string results;

  HFont* windowFont = HFont::Add("", 0, -13, 400);
  std::shared_ptr<HDialog> dialog = HDialog::New({.style = kMainWindowStyle,
                                                  .width = 265,
                                                  .height = 390,
                                                  .title = "Edit demo",
                                                  .font = windowFont,
                                                  .bDestroy = [](HDialog&) { return GETKEYSTATE(VK_F4) >= 0; },  // as the console's
                                                  .enterMovesFocus = true,
                                                  .lExitOnEnter = false,
                                                  .lExitOnEsc = false,
                                                  .lClosable = true});
  HEdit::New(fields::Field(fields::kAddress, address));
  HEdit* portField = HEdit::New(fields::Field(fields::kPort, port));
  HEdit::New(fields::Field(fields::kRelay, relay));
  HEdit::New(fields::Field(fields::kCommand, command));
  HEdit* box = HEdit::New(fields::ResultsBox(results));
  DemoButton::New(15, 150, "&Ler", [&] {
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--set" && i + 1 < args.size()) {
        box->SetText(Unescaped(args[++i]));
      } else if (args[i] == "--refresh") {
        box->Refresh();
      } else if (args[i] == "--block" && i + 1 < args.size()) {
        Sleep(static_cast<DWORD>(std::atoi(args[++i].c_str())));  // deliberate: stands in for a blocking receive
      } else if (args[i] == "--disable-port") {
        portField->Disable();
      }
    }
    std::string state = "ip=[" + Escaped(address) + "]|porta=" + std::to_string(port) +
                        "|rele=" + std::to_string(relay) + "|envia=[" + Escaped(command) + "]|retorno=[" +
                        Escaped(results) + "]|get=[" + Escaped(box->GetText()) + "]";
    SetWindowTextA(dialog->handle(), state.c_str());
  });
  dialog->Activate(false);
  return 0;
}
