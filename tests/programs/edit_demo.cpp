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

#include "app/exit_check.h"
#include "app/window_styles.h"
#include "kit/dialog.h"
#include "demo_button.h"
#include "kit/edit.h"
#include "kit/font.h"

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

  std::string address = "127.0.0.1";
  long long port = 1001;
  long long relay = 1;
  std::string command = "@S";
  std::string results;

  HFont* windowFont = HFont::Add("", 0, -13, 400);
  std::shared_ptr<HDialog> dialog = HDialog::New({.style = kMainWindowStyle,
                                                  .width = 265,
                                                  .height = 390,
                                                  .title = "Edit demo",
                                                  .font = windowFont,
                                                  .bDestroy = [](HDialog&) { return NOSAIDAF4(); },
                                                  .enterMovesFocus = true,
                                                  .lExitOnEnter = false,
                                                  .lExitOnEsc = false,
                                                  .lClosable = true});
  HEdit::New(
      {.value = address, .bound = &address, .x = 90, .y = 30, .width = 100, .height = 24, .tooltip = "Informe o IP"});
  HEdit* portField = HEdit::New(
      {.value = port, .bound = &port, .x = 90, .y = 60, .width = 100, .height = 24, .tooltip = "Informe a porta"});
  HEdit::New({.value = relay,
              .bound = &relay,
              .x = 90,
              .y = 90,
              .width = 100,
              .height = 24,
              .tooltip = "Informe o rel\xE9 que deseja testar"});
  HEdit::New({.value = command,
              .bound = &command,
              .x = 90,
              .y = 120,
              .width = 100,
              .height = 24,
              .tooltip = "Informe o comando"});
  HFont* resultsFont = HFont::Add("", 0, -11, 400);
  HEdit* box = HEdit::New({.value = results,
                           .bound = &results,
                           .style = kResultsBoxStyle,
                           .x = 15,
                           .y = 230,
                           .width = 230,
                           .height = 124,
                           .font = resultsFont});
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
