/*
 * Draws a themed push-button face through UxTheme functions looked up at run time from
 * uxtheme.dll. Uxtheme builds one static Theme on first use, whose pointers stay null when the
 * library or an entry point is missing. DrawThemedPushButton draws nothing and returns false
 * unless usable() holds and the BUTTON theme opens, so the caller can fall back to the classic
 * face.
 */
#include "kit/theme.h"

namespace {

// UxTheme, loaded at run time: the platform may not have it.
struct Theme {
  using Open = HANDLE(WINAPI*)(HWND, LPCWSTR);
  using Close = HRESULT(WINAPI*)(HANDLE);
  using Draw = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
  using Content = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, RECT*);
  using Active = BOOL(WINAPI*)();
  using ParentBackground = HRESULT(WINAPI*)(HWND, HDC, const RECT*);

  Open open = nullptr;
  Close close = nullptr;
  Draw draw = nullptr;
  Content content = nullptr;
  Active active = nullptr;
  Active appThemed = nullptr;
  ParentBackground parentBackground = nullptr;

  Theme() {
    // The module is not freed here, so the pointers stay valid as long as the static Theme.
    HMODULE dll = LoadLibraryA("uxtheme.dll");
    if (!dll) return;
    open = reinterpret_cast<Open>(reinterpret_cast<void*>(GetProcAddress(dll, "OpenThemeData")));
    close = reinterpret_cast<Close>(reinterpret_cast<void*>(GetProcAddress(dll, "CloseThemeData")));
    draw = reinterpret_cast<Draw>(reinterpret_cast<void*>(GetProcAddress(dll, "DrawThemeBackground")));
    content = reinterpret_cast<Content>(reinterpret_cast<void*>(GetProcAddress(dll, "GetThemeBackgroundContentRect")));
    active = reinterpret_cast<Active>(reinterpret_cast<void*>(GetProcAddress(dll, "IsThemeActive")));
    appThemed = reinterpret_cast<Active>(reinterpret_cast<void*>(GetProcAddress(dll, "IsAppThemed")));
    parentBackground =
        reinterpret_cast<ParentBackground>(reinterpret_cast<void*>(GetProcAddress(dll, "DrawThemeParentBackground")));
  }
  // active() runs at every call, so themes turned off later are noticed; a missing IsAppThemed
  // counts as themed, and DrawThemeParentBackground is optional.
  bool usable() const { return open && close && draw && content && active && active() && (!appThemed || appThemed()); }
};

const Theme& Uxtheme() {
  static Theme theme;
  return theme;
}

constexpr int kPushButtonPart = 1;  // BP_PUSHBUTTON

}  // namespace

bool kit::DrawThemedPushButton(HWND hwnd, HDC dc, const RECT& rect, PushButtonState state, RECT& content) {
  const Theme& t = Uxtheme();
  if (!t.usable()) return false;
  HANDLE theme = t.open(hwnd, L"BUTTON");
  if (!theme) return false;
  // The parent's background goes in first, so the parts of the rectangle the button face leaves
  // uncovered show the parent.
  if (t.parentBackground) t.parentBackground(hwnd, dc, &rect);
  t.draw(theme, dc, kPushButtonPart, static_cast<int>(state), &rect, nullptr);
  // If the content rectangle can't be had, the whole rectangle is the content, so the caller still
  // has a place for the caption.
  if (FAILED(t.content(theme, dc, kPushButtonPart, static_cast<int>(state), &rect, &content))) content = rect;
  t.close(theme);
  return true;
}
