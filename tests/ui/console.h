// Starting and reading relaytest.exe for the operator scenarios.
#pragma once
#include <string>

#include "tests/driver/driver.h"

namespace ui {

// The main window's controls, in creation order.
enum : int {
  kLabelIP = 34000,
  kIP,
  kLabelPorta,
  kPorta,
  kLabelRele,
  kRele,
  kLabelComando,
  kComando,
  kConectar,
  kDesconectar,
  kTestar,
  kFechar,
  kLabelRetorno,
  kRetorno,
};

inline const std::string kTitle = "Teste de Corvix";

struct Console {
  drv::Process process;
  HWND main = nullptr;
  HWND control(int id) const { return drv::child_by_id(main, id); }
};

// Started and active, ready for keyboard input; `exe` may be a test build of the console, `cwd`
// the folder to start it in.
inline Console Start(const std::string& exe = "relaytest.exe", const std::string& cwd = "") {
  Console c{drv::Process::launch(exe, "", cwd)};
  c.main = drv::wait_window(c.process.pid(), kTitle, "#32770");
  if (c.main) drv::activate(c.main);
  return c;
}

// The message box the program shows next: its text, after which it is dismissed as an operator
// would. "" when none came.
inline std::string TakeMessage(const Console& c) {
  HWND box = drv::wait_message_box(c.process.pid());
  if (!box) return "";
  std::string text = drv::message_text(box);
  drv::dismiss(box);
  return text;
}

// Types `port` into the port field, reached with the mouse (which is no keyboard navigation):
// the first digit typed after the field takes the focus empties it.
inline void TypePort(const Console& c, int port) {
  drv::click(c.control(kPorta));
  drv::wait_focus(c.control(kPorta));
  drv::type(std::to_string(port));
  drv::settle(c.main);
}

}  // namespace ui
