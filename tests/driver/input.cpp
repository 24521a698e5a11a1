#include "driver/driver.h"
#include "driver/detail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace drv {
namespace {

void Send(INPUT& input) {
  if (SendInput(1, &input, sizeof input) != 1) {
    Fail("SendInput refused the event (error " + std::to_string(GetLastError()) + ")");
  }
}

bool IsExtended(WORD vk) {
  switch (vk) {
    case VK_RMENU:
    case VK_RCONTROL:
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_NUMLOCK:
    case VK_DIVIDE:
    case VK_SNAPSHOT:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
  }
}

// Keys pressed with KeyDown and not released yet, and whether the left button is down: released
// when a test ends, so that a test stopped halfway does not leave F4 or Shift held for the next.
std::vector<WORD> held;
bool buttonDown = false;

void SendKey(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  Send(input);
}

void SendUnicode(wchar_t ch) {
  for (bool up : {false, true}) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wScan = ch;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    Send(input);
  }
}

// Absolute coordinates are 0..65535 over the virtual desktop; Wine (like Windows) takes
// pixel = dx * width / 65536, so aim at the middle of the pixel to land on it exactly.
void SendMouse(POINT at, DWORD flags) {
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((2LL * (at.x - left) + 1) * 65536 / (2LL * width));
  input.mi.dy = static_cast<LONG>((2LL * (at.y - top) + 1) * 65536 / (2LL * height));
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  Send(input);
}

// The X keysym of the keys a test may hold; empty for the others.
std::string XKeyName(WORD vk) {
  if (vk >= VK_F1 && vk <= VK_F24) return std::string("F").append(std::to_string(vk - VK_F1 + 1));
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(tolower(vk)));
  switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT: return "Shift_L";
    case VK_RSHIFT: return "Shift_R";
    case VK_CONTROL:
    case VK_LCONTROL: return "Control_L";
    case VK_RCONTROL: return "Control_R";
    case VK_MENU:
    case VK_LMENU: return "Alt_L";
    case VK_ESCAPE: return "Escape";
    case VK_RETURN: return "Return";
    case VK_TAB: return "Tab";
    case VK_SPACE: return "space";
    case VK_BACK: return "BackSpace";
    case VK_DELETE: return "Delete";
    case VK_INSERT: return "Insert";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "Prior";
    case VK_NEXT: return "Next";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    default: return "";
  }
}

// A key held with KeyDown goes through the X keyboard (xdotool, over XTEST) instead of SendInput.
// Whenever a window gets the X focus (a new window, a message box, an activation) or the pointer
// enters one, Wine brings its key state in line with the X keyboard, which knows nothing of
// injected keys: an injected F4 held across such a moment comes up by itself, without a key-up
// message, also in the program's GetKeyState. Pressed on the X keyboard it stays down, as for an
// operator. Wine runs the Linux program directly; the key reaches the program under the X focus,
// which passes it on to the foreground window, so wait (bounded: that program may be blocked) until
// the system has it. Without xdotool, or for other keys, SendInput it is.
bool XKey(WORD vk, bool up) {
  static const char* const kXdotool = "Z:\\usr\\bin\\xdotool";
  static const bool kXdotoolAvailable = GetFileAttributesA(kXdotool) != INVALID_FILE_ATTRIBUTES;
  std::string name = XKeyName(vk);
  if (!kXdotoolAvailable || name.empty()) return false;
  std::string command = std::string("xdotool ").append(up ? "keyup " : "keydown ").append(name);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(kXdotool, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  // Wine gives a Linux program no Windows handles and leaves stack garbage in `info`, which may
  // equal one of our own handles: nothing in it is waited on or closed.
  WaitUntil([&] { return ((GetAsyncKeyState(vk) & 0x8000) != 0) != up; }, 1000);
  return true;
}

class ReleaseAtTestEnd : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { ReleaseAll(); }
};

[[maybe_unused]] const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ReleaseAtTestEnd);
  return true;
}();

}  // namespace

void KeyDown(WORD vk) {
  if (!XKey(vk, false)) SendKey(vk, false);
  held.push_back(vk);
}

void KeyUp(WORD vk) {
  if (!XKey(vk, true)) SendKey(vk, true);
  held.erase(std::remove(held.begin(), held.end(), vk), held.end());
}

void ReleaseAll() {
  while (!held.empty()) KeyUp(held.back());
  if (buttonDown) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send(input);
    buttonDown = false;
  }
}

void Tap(WORD vk) {
  SendKey(vk, false);
  SendKey(vk, true);
}

void Chord(std::initializer_list<WORD> keys) {
  for (WORD vk : keys) SendKey(vk, false);
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) SendKey(*it, true);
}

// Paced like an operator: each character is handled before the next one is pressed, so whatever a
// key changes (focus, a new window) is in place for the next. Nothing waits after the last one.
void Type(const std::string& text) {
  bool paced = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (i > 0 && paced) {
      HWND target = GetForegroundWindow();
      if (HWND focus = FocusOf(target)) target = focus;
      // A program that stopped answering gets the rest at once rather than 5 s per character.
      if (target) paced = detail::Drain(target, 5000);
    }
    if (c == '\n') {
      Tap(VK_RETURN);
      continue;
    }
    SHORT scan = VkKeyScanA(c);
    // Keys that need Ctrl or Alt (AltGr layouts) would trigger accelerators: send those as packets.
    if (scan == -1 || (scan & 0x0600)) {
      wchar_t wide = 0;
      MultiByteToWideChar(1252, 0, &c, 1, &wide, 1);
      SendUnicode(wide);
      continue;
    }
    bool shift = scan & 0x0100;
    if (shift) SendKey(VK_SHIFT, false);
    Tap(LOBYTE(scan));
    if (shift) SendKey(VK_SHIFT, true);
  }
}

// Wine warps the X pointer for every injected move, and the program under the pointer later reads
// that warp back from X as a move of its own. Arriving after a press, that echo has been seen to
// take the pointer off a pressed button, which then ignores the release: no click. So every move
// waits until the program under the pointer has handled it, echo included, before anything else is
// sent (bounded, so that a blocked program only delays the input).
void MouseMove(POINT screen) {
  SendMouse(screen, 0);
  if (HWND under = WindowFromPoint(screen)) {
    detail::Drain(under, 1000);
  }
}

void MouseDown(POINT screen) {
  MouseMove(screen);
  SendMouse(screen, MOUSEEVENTF_LEFTDOWN);
  buttonDown = true;
}

void MouseUp(POINT screen) {
  MouseMove(screen);
  SendMouse(screen, MOUSEEVENTF_LEFTUP);
  buttonDown = false;
}

void ClickAt(POINT screen) {
  MouseDown(screen);
  MouseUp(screen);
}

void Click(HWND control) { ClickAt(Center(control)); }

POINT Center(HWND hwnd) {
  RECT r = WindowRect(hwnd);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT Cursor() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

}  // namespace drv
