// The one place that knows where the local time comes from.
#include "app/logic/clock.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace relay {

LocalDateTime LocalNow() {
#ifdef _WIN32
  // The platform's own reading: the C runtime's localtime would follow a TZ variable.
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
#else
  return ToLocal(std::chrono::system_clock::now());
#endif
}

}  // namespace relay
