// Where the local time comes from elsewhere than Windows; clock_shim_win32.cpp is its twin.
#include "app/logic/clock.h"

namespace relay {

LocalDateTime LocalNow() { return ToLocal(std::chrono::system_clock::now()); }

}  // namespace relay
