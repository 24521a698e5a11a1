// The console's clock against the platform, in this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/logic/clock.h"
#include "app/logic/relay_rules.h"
#include "kit/win.h"

namespace {

// The relay test's time of day and the fault report's date are the platform's local time, also
// with a TZ variable half a day away from the platform's own zone, which the C runtime follows.
TEST(Platform, TheLocalTimeIsThePlatformsWhateverTZSays) {
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  int west = zone.Bias / 60;  // hours behind UTC
  char tz[24];
  std::snprintf(tz, sizeof tz, "TZ=XYZ%+d", west <= 0 ? west + 12 : west - 12);
  ASSERT_EQ(_putenv(tz), 0);
  _tzset();
  struct Restore {
    ~Restore() {
      _putenv("TZ=");
      _tzset();
    }
  } restore;

  auto secondOfDay = [](const SYSTEMTIME& t) { return t.wHour * 3600LL + t.wMinute * 60 + t.wSecond; };
  SYSTEMTIME before, after;
  long long seconds = 0;
  relay::LocalDateTime now;
  do {  // again if midnight passes in between
    GetLocalTime(&before);
    seconds = relay::TIMETOSEC(relay::TIME());
    now = relay::LocalNow();
    GetLocalTime(&after);
  } while (before.wDay != after.wDay);
  EXPECT_LE(secondOfDay(before), seconds) << tz;
  EXPECT_LE(seconds, secondOfDay(after)) << tz;
  EXPECT_EQ(now.year, after.wYear) << tz;
  EXPECT_EQ(now.month, after.wMonth) << tz;
  EXPECT_EQ(now.day, after.wDay) << tz;
  EXPECT_LE(secondOfDay(before), now.hour * 3600LL + now.minute * 60 + now.second) << tz;
}

}  // namespace
