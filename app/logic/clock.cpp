#include "app/logic/clock.h"

#include <ctime>

namespace relay {

LocalDateTime ToLocal(std::chrono::system_clock::time_point t) {
  std::time_t whole = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  // One thread only, so localtime's shared buffer is safe here.
  const std::tm* tm = std::localtime(&whole);
  if (tm == nullptr) return {};
  return {tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec};
}

}  // namespace relay
