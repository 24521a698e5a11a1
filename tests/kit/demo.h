// Starting and reading the demo programs: tests/programs/kit_demo.exe for the kit scenarios, and
// what the other demos share with it.
#pragma once
#include <string>

#include "kit/text_extent.h"
#include "tests/driver/driver.h"

namespace demo {

// kit_demo's controls, in creation order.
enum : int { kLabel = 34000, kField, kNothing, kFechar, kFalha, kKeepOpen };
inline const std::string kTitle = "Kit demo";

struct Demo {
  drv::Process process;
  HWND main = nullptr;
  HWND control(int id) const { return drv::ChildById(main, id); }
};

// A demo program `exe` with `args`, its dialog titled `title` found, active and ready for
// keyboard input.
inline Demo Launch(const std::string& exe, const std::string& title, const std::string& args) {
  Demo d{drv::Process::Launch(exe, args)};
  d.main = drv::WaitWindow(d.process.pid(), title, "#32770");
  if (d.main && drv::Activate(d.main)) drv::Settle(d.main);
  return d;
}

// kit_demo, started and active.
inline Demo Start(const std::string& args = "") { return Launch("kit_demo.exe", kTitle, args); }

// `child`'s window rectangle relative to `parent`'s client area.
inline RECT RectInClient(HWND child, HWND parent) {
  RECT c = drv::ClientRectScreen(parent);
  RECT r = drv::WindowRect(child);
  return {r.left - c.left, r.top - c.top, r.right - c.left, r.bottom - c.top};
}

// The extent of `text` in the default face at `height` (a font height, negative for the character
// height), measured here the way a label measures itself.
inline SIZE TextExtent(const std::string& text, int height) {
  HFONT font = CreateFontA(height, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "");
  SIZE size = kit::TextExtent(text, font);
  DeleteObject(font);
  return size;
}

// Waits until the window is destroyed (a window being destroyed is hidden first).
inline bool WaitDestroyed(HWND hwnd, int timeoutMs = 5000) {
  return drv::WaitUntil([hwnd] { return !IsWindow(hwnd); }, timeoutMs);
}

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace demo
