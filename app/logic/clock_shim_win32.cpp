// Where the local time comes from on Windows; clock_shim_posix.cpp is its twin elsewhere.
#include <windows.h>

#include "app/logic/clock.h"

namespace relay {

// The platform's own reading: the C runtime's localtime would follow a TZ variable.
LocalDateTime LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace relay
