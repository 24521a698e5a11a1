#pragma once
// The one place the kit includes <windows.h>.
#include <windows.h>

#include <memory>
#include <type_traits>

// The platform's RGB macro would swallow the kit's function of the same name.
#undef RGB

constexpr COLORREF RGB(int red, int green, int blue) {
  return COLORREF(BYTE(red)) | COLORREF(BYTE(green)) << 8 | COLORREF(BYTE(blue)) << 16;
}

namespace kit {

struct GdiDeleter {
  void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
// Owns a GDI object (font, brush, ...) and deletes it with DeleteObject.
template <class Handle>
using GdiOwner = std::unique_ptr<std::remove_pointer_t<Handle>, GdiDeleter>;

// Puts what this thread has drawn on the screen now, handling no message. Under Wine a window's
// drawing reaches the screen only when its thread next waits for messages (GdiFlush was not
// enough), so a program that blocks right after painting would show a half-drawn window. The wait
// is for paint events only: with input events Wine would also take in the X server's keyboard
// state at that moment.
inline void FlushPainting() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_PAINT); }

}  // namespace kit
