// Starting and reading tests/programs/kit_demo.exe for the kit scenarios.
#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "tests/driver/driver.h"

namespace demo {

// kit_demo's controls, in creation order, and the busy notice's label.
enum : int { kLabel = 34000, kField, kConectar, kFechar, kFalha };
inline constexpr int kNoticeLabel = 34000;
inline const std::string kTitle = "Kit demo";
inline const std::string kNoticeTitle = "Processando...";
inline const std::string kNoticeText = "Aguarde, Conectando...";

struct Demo {
  drv::Process process;
  HWND main = nullptr;
  HWND control(int id) const { return drv::child_by_id(main, id); }
};

// Started and active, ready for keyboard input.
inline Demo Start(const std::string& args = "") {
  Demo d{drv::Process::launch("kit_demo.exe", args)};
  d.main = drv::wait_window(d.process.pid(), kTitle, "#32770");
  if (d.main && drv::activate(d.main)) drv::settle(d.main);
  return d;
}

// Moves the focus with Tab to control `id` of the dialog. Under Wine the pointer's X events make
// keys held with SendInput read as up again (the state comes back from the X server), so a
// button pressed while F4 is held is pressed with the keyboard: focus it, then tap Space.
inline bool FocusByTab(const Demo& d, int id) {
  HWND target = d.control(id);
  for (int tabs = 0; tabs < 8; ++tabs) {
    drv::settle(d.main);
    if (drv::focus_of(d.main) == target) return true;
    drv::tap(VK_TAB);
  }
  return drv::wait_focus(target);
}

// A key held as a keyboard holds it: pressed, then repeated every 30 ms until Release or the end
// of the scope (so that a failing test leaves no key down). The repeats matter under Wine: when a
// window of the program is activated, Wine takes the keyboard state from the X server, where keys
// sent with SendInput are up, and the held key reads as up; the next repeat puts it down again,
// as a key held on a real keyboard is down in X too.
class HeldKey {
 public:
  explicit HeldKey(WORD vk, bool now = true) : vk_(vk) {
    if (now) Press();
  }
  ~HeldKey() { Release(); }
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;

  void Press() {
    if (repeat_.joinable()) return;
    drv::key_down(vk_);
    repeats_ = 0;
    repeat_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        Sleep(30);
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk_;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk_, MAPVK_VK_TO_VSC));
        SendInput(1, &input, sizeof input);
        ++repeats_;
      }
    });
    drv::wait_until([this] { return repeats_ >= 2; }, 1000);  // held, as a key is, not just pressed
  }
  void Release() {
    if (!repeat_.joinable()) return;
    repeat_.request_stop();
    repeat_.join();
    drv::key_up(vk_);
  }

 private:
  WORD vk_;
  std::atomic<int> repeats_{0};
  std::jthread repeat_;
};

// `child`'s window rectangle relative to `parent`'s client area.
inline RECT RectInClient(HWND child, HWND parent) {
  RECT c = drv::client_rect_screen(parent);
  RECT r = drv::window_rect(child);
  return {r.left - c.left, r.top - c.top, r.right - c.left, r.bottom - c.top};
}

// The extent of `text` in the default face at `height` (a font height, negative for the character
// height), measured here the way a label measures itself.
inline SIZE TextExtent(const std::string& text, int height) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontA(height, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return size;
}

// Waits until the window is destroyed (a window being destroyed is hidden first).
inline bool WaitDestroyed(HWND hwnd, int timeout_ms = 5000) {
  return drv::wait_until([hwnd] { return !IsWindow(hwnd); }, timeout_ms);
}

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace demo
