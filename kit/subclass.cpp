#include "kit/subclass.h"

#include <exception>

#include "kit/fault.h"

namespace kit {

namespace {

// Held in the window's GWLP_USERDATA from Subclass until WM_NCDESTROY.
struct Subclassing {
  void* object;
  SubclassHandler handle;
  WNDPROC platform;
};

LRESULT CALLBACK Trampoline(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* s = reinterpret_cast<Subclassing*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!s || !s->object) return DefWindowProcA(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    WNDPROC platform = s->platform;
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    delete s;
    return CallWindowProcA(platform, hwnd, message, wparam, lparam);
  }
  try {
    return s->handle(s->object, hwnd, message, wparam, lparam);
  } catch (...) {
    ReportFault(std::current_exception());
    return 0;
  }
}

}  // namespace

WNDPROC Subclass(HWND hwnd, void* object, SubclassHandler handle) {
  auto* s = new Subclassing{object, handle, nullptr};
  // The record first: the first message through the kit's procedure finds it.
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  s->platform =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Trampoline)));
  return s->platform;
}

}  // namespace kit
