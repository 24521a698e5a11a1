// The kit's small pieces against the platform, in this process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/logic/clock.h"
#include "app/logic/relay_rules.h"
#include "kit/font.h"
#include "kit/icon.h"
#include "kit/logic/cp1252.h"
#include "kit/win.h"

namespace {

static_assert(RGB(255, 255, 255) == 0xFFFFFF);
static_assert(RGB(1, 2, 3) == 0x030201);
static_assert(RGB(256 + 7, -1, 0) == 0x00FF07);  // each part taken as one byte

TEST(Platform, CodePage1252TableMatchesTheSystemConversion) {
  for (int byte = 0; byte < 256; ++byte) {
    char c = static_cast<char>(byte);
    wchar_t wide = 0;
    ASSERT_EQ(MultiByteToWideChar(1252, 0, &c, 1, &wide, 1), 1);
    EXPECT_EQ(static_cast<char16_t>(wide), kit::Cp1252ToUtf16(static_cast<unsigned char>(byte))) << byte;
  }
}

TEST(Platform, FontsEqualInAllAttributesAreOneObject) {
  HFont* results = HFont::Add("", 0, -11, 400);
  HFont* notice = HFont::Add("", 0, -11, 400, 0, false, false, false);
  HFont* window = HFont::Add("", 0, -13, 400);
  EXPECT_EQ(results, notice);
  EXPECT_NE(results, window);
  ASSERT_TRUE(results->handle());
  ASSERT_TRUE(window->handle());
  LOGFONTA f{};
  ASSERT_TRUE(GetObjectA(results->handle(), sizeof f, &f));
  EXPECT_EQ(f.lfHeight, -11);
  EXPECT_EQ(f.lfWeight, 400);
  EXPECT_STREQ(f.lfFaceName, "");
}

TEST(Platform, AMissingIconLeavesANullHandleAndIsStillOneObject) {
  HIcon* icon = HIcon::AddResource(1001);  // this test program has no icon resource
  EXPECT_EQ(icon->handle(), nullptr);
  EXPECT_EQ(icon->name(), "1001");
  EXPECT_EQ(HIcon::AddResource(1001), icon);
}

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
