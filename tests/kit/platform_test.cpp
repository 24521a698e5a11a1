// The kit's small pieces against the platform, in this process.
#include <gtest/gtest.h>

#include "kit/font.h"
#include "kit/icon.h"
#include "kit/win.h"

namespace {

static_assert(RGB(255, 255, 255) == 0xFFFFFF);
static_assert(RGB(1, 2, 3) == 0x030201);
static_assert(RGB(256 + 7, -1, 0) == 0x00FF07);  // each part taken as one byte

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

}  // namespace
