#include "kit/subclass.h"

#include <exception>
#include <map>

#include "kit/fault.h"

namespace kit {

namespace {

struct Subclassing {
  void* object;
  SubclassHandler handle;
  WNDPROC platform;
};

// Each subclassed window's record, from Subclass until WM_NCDESTROY. Kept here, not in the window
// (GWLP_USERDATA), where setting it would be one more call into the window manager per control,
// a round trip to the server under Wine. The kit's windows all belong to the thread that makes them.
std::map<HWND, Subclassing>& Records() {
  static std::map<HWND, Subclassing> records;
  return records;
}

LRESULT CALLBACK Trampoline(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& records = Records();
  auto it = records.find(hwnd);
  if (it == records.end() || !it->second.object) return DefWindowProcA(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    WNDPROC platform = it->second.platform;
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(platform));
    records.erase(it);
    return CallWindowProcA(platform, hwnd, message, wparam, lparam);
  }
  // A copy: the handler may subclass other windows, which moves nothing in the map, or destroy
  // this one, which takes its record out.
  const Subclassing s = it->second;
  try {
    return s.handle(s.object, hwnd, message, wparam, lparam);
  } catch (...) {
    ReportFault(std::current_exception());
    return 0;
  }
}

}  // namespace

std::size_t SubclassedWindows() { return Records().size(); }

WNDPROC Subclass(HWND hwnd, void* object, SubclassHandler handle) {
  if (!hwnd) return nullptr;  // no window would ever end its record
  // The record first: the first message through the kit's procedure finds it.
  Subclassing& s = Records()[hwnd] = Subclassing{object, handle, nullptr};
  s.platform =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Trampoline)));
  return s.platform;
}

}  // namespace kit
