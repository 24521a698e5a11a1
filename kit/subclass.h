#pragma once
#include <cstddef>

#include "kit/win.h"

namespace kit {

// The kit's one way to subclass a control window. The kit's procedure takes the window's place
// and hands each message to `handle` with `object`, under the kit's catch: what it throws goes to
// kit::ReportFault and the message answers 0. A message of a window without its object goes to
// DefWindowProc. At WM_NCDESTROY the window gets its own procedure back and forgets the object
// before that procedure sees the message, so nothing reaches the object once its window goes.
// Returns the window's own procedure, for the messages the object leaves to the platform; null,
// and nothing kept, for a null window (a control the platform did not make).
using SubclassHandler = LRESULT (*)(void* object, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
WNDPROC Subclass(HWND hwnd, void* object, SubclassHandler handle);

// The windows subclassed now: each is counted from Subclass until its WM_NCDESTROY.
std::size_t SubclassedWindows();

// The same with a member function as the handler: Subclass<&Control::Handle>(hwnd, this).
template <auto Handle, class Object>
WNDPROC Subclass(HWND hwnd, Object* object) {
  return Subclass(hwnd, object, [](void* self, HWND h, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
    return (static_cast<Object*>(self)->*Handle)(h, message, wparam, lparam);
  });
}

}  // namespace kit
