#pragma once
#include <chrono>
#include <functional>

namespace relay {

// A reading of the local wall clock, whole seconds.
struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;  // 0 to 23
  int minute = 0;
  int second = 0;
};

using Clock = std::function<LocalDateTime()>;

// The local time of `t` by the C runtime, its fraction of a second dropped.
LocalDateTime ToLocal(std::chrono::system_clock::time_point t);
// The platform's local time now: GetLocalTime on Windows, whatever TZ says; ToLocal elsewhere.
LocalDateTime LocalNow();

}  // namespace relay
