// Starting and reading relaytest.exe for the operator scenarios.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/programs/driver_target.h"
#include "tests/support/fake_controller.h"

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
  HWND control(int id) const { return drv::ChildById(main, id); }
};

// Started and active, ready for keyboard input; `exe` may be a test build of the console, `cwd`
// the folder to start it in.
inline Console Start(const std::string& exe = "relaytest.exe", const std::string& cwd = "") {
  Console c{drv::Process::Launch(exe, "", cwd)};
  c.main = drv::WaitWindow(c.process.pid(), kTitle, "#32770");
  if (c.main) drv::Activate(c.main);
  return c;
}

// Another program in front of the console: driver_target started and activated, which takes the
// activation and the keyboard from the console. It runs as long as the value is kept; `main` is
// null when its window did not come or did not become active.
struct OtherProgram {
  drv::Process process;
  HWND main = nullptr;
};
inline OtherProgram BringOtherProgramToFront() {
  OtherProgram other{drv::Process::Launch("driver_target")};
  other.main = drv::WaitWindow(other.process.pid(), driver_target::kTitle);
  if (other.main && !drv::Activate(other.main)) other.main = nullptr;
  return other;
}

// The message box the program shows next: its text, after which it is dismissed as an operator
// would. "" when none came.
inline std::string TakeMessage(const Console& c) {
  HWND box = drv::WaitMessageBox(c.process.pid());
  if (!box) return "";
  std::string text = drv::MessageText(box);
  drv::Dismiss(box);
  return text;
}

// Types `port` into the port field, reached with the mouse (which is no keyboard navigation):
// the first digit typed after the field takes the focus empties it.
inline void TypePort(const Console& c, int port) {
  drv::Click(c.control(kPorta));
  drv::WaitFocus(c.control(kPorta));
  drv::Type(std::to_string(port));
  drv::Settle(c.main);
}

// Connects with the mouse to the controller at `port`; "Conectado" dismissed.
inline void Connect(const Console& c, int port = FakeController::DevicePort()) {
  TypePort(c, port);
  drv::Click(c.control(kConectar));
  ASSERT_EQ(TakeMessage(c), "Conectado");
}

// Connects again with the fields as they are, after a disconnect: "Conectado" dismissed.
inline void ConnectAgain(const Console& c) {
  drv::Click(c.control(kConectar));
  EXPECT_EQ(TakeMessage(c), "Conectado");
}

// The scenarios' usual beginning: the fake controller cleared and, when `script` is given, scripted
// for the connection to come, then the console started (`exe` in `cwd`, as Start takes them) and
// connected with the mouse. Connect's checks apply; a console that did not start is returned as it is.
inline Console StartConnected(FakeController& fake, std::string_view script = {},
                              const std::string& exe = "relaytest.exe", const std::string& cwd = "") {
  fake.Clear();
  if (!script.empty()) fake.Script(script);
  Console c = Start(exe, cwd);
  if (c.main) Connect(c);
  return c;
}

// Waits until the fields are enabled again, the last step of a disconnect; false after the wait.
inline bool WaitDisconnected(const Console& c, int timeoutMs = 5000) {
  return drv::WaitUntil([&] { return drv::Enabled(c.control(kPorta)); }, timeoutMs);
}

// Disconnects with the mouse: "Desconectado" dismissed, then the fields back; false when they did
// not come back.
inline bool Disconnect(const Console& c) {
  drv::Click(c.control(kDesconectar));
  EXPECT_EQ(TakeMessage(c), "Desconectado");
  return WaitDisconnected(c);
}

inline std::string ResultsOf(const Console& c) { return drv::Text(c.control(kRetorno)); }

// Waits until the results box shows a finished test, its last line begun ("Tempo Total: "); false
// after the wait.
inline bool WaitFinished(const Console& c, int timeoutMs = 5000) {
  return drv::WaitUntil([&] { return ResultsOf(c).find("Tempo Total: ") != std::string::npos; }, timeoutMs);
}

// Replaces the command field's text: clicked into, its whole text deleted, then `text` typed.
inline void ReplaceCommand(const Console& c, const std::string& text) {
  drv::Click(c.control(kComando));
  ASSERT_TRUE(drv::WaitFocus(c.control(kComando)));
  drv::Tap(VK_HOME);
  drv::Chord({VK_SHIFT, VK_END});
  drv::Tap(VK_DELETE);
  drv::Type(text);
  drv::Settle(c.main);
}

// The enabled states of the five controls that connecting and disconnecting switch.
struct Configuration {
  bool conectar, desconectar, fechar, ip, porta;
  bool operator==(const Configuration&) const = default;
};
inline constexpr Configuration kDisconnected{true, false, true, true, true};
inline constexpr Configuration kConnected{false, true, false, false, false};

inline Configuration ControlsOf(const Console& c) {
  return {drv::Enabled(c.control(kConectar)), drv::Enabled(c.control(kDesconectar)), drv::Enabled(c.control(kFechar)),
          drv::Enabled(c.control(kIP)), drv::Enabled(c.control(kPorta))};
}

// The five in `want`; "&Testar", the relay and the command field enabled as always.
inline void ExpectControls(const Console& c, const Configuration& want, const char* what) {
  SCOPED_TRACE(what);
  Configuration is = ControlsOf(c);
  EXPECT_EQ(is.conectar, want.conectar);
  EXPECT_EQ(is.desconectar, want.desconectar);
  EXPECT_EQ(is.fechar, want.fechar);
  EXPECT_EQ(is.ip, want.ip);
  EXPECT_EQ(is.porta, want.porta);
  EXPECT_TRUE(drv::Enabled(c.control(kTestar)));
  EXPECT_TRUE(drv::Enabled(c.control(kRele)));
  EXPECT_TRUE(drv::Enabled(c.control(kComando)));
}

// "Tempo Total: " and an elapsed time of less than ten seconds.
inline bool IsShortElapsed(const std::string& line) {
  return line.size() == 21 && line.rfind("Tempo Total: 00:00:0", 0) == 0 && line[20] >= '0' && line[20] <= '9';
}

// The handles the system's handle list (NtQuerySystemInformation, which Wine keeps too) gives
// process `pid`; nullopt when the platform gives no list.
inline std::optional<std::vector<HANDLE>> HandlesOf(DWORD pid) {
  struct Entry {  // one entry of the list (class 16): handle values of 16 bits, enough here
    ULONG owner;
    BYTE type;
    BYTE flags;
    USHORT value;
    PVOID object;
    ULONG access;
  };
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return std::nullopt;
  constexpr ULONG kHandleInformation = 16;
  constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
  std::vector<ULONG_PTR> buffer(8192);
  for (;;) {
    ULONG needed = 0;
    LONG status =
        query(kHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), &needed);
    if (status != kLengthMismatch) {
      if (status != 0) return std::nullopt;
      break;
    }
    buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed / sizeof(ULONG_PTR) + 1024));
  }
  // A count, then the entries, aligned as a pointer.
  ULONG count = static_cast<ULONG>(buffer[0]);
  const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + 1);
  std::vector<HANDLE> handles;
  for (ULONG i = 0; i < count; ++i)
    if (entries[i].owner == pid) handles.push_back(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(entries[i].value)));
  return handles;
}

}  // namespace ui
