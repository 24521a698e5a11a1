#include "kit/logic/dialog_units.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  kit::BaseUnits base;
  int width, height;            // requested pixels
  int unitsX, unitsY;           // in the template
  int shownWidth, shownHeight;  // what the platform makes of them
};

TEST(DialogUnits, PixelsThroughDialogUnitsAndBack) {
  const Case cases[] = {
      {{8, 16}, 265, 390, 132, 195, 264, 390},  // main window
      {{8, 16}, 485, 60, 242, 30, 484, 60},     // busy notice
      {{8, 16}, 100, 22, 50, 11, 100, 22},      // a label: exact
      {{9, 16}, 265, 390, 117, 195, 263, 390},  // the base units seen under Wine
      {{9, 16}, 485, 60, 215, 30, 484, 60},     // 215 * 9 / 4 = 483.75, rounded
      {{11, 25}, 265, 390, 96, 124, 264, 388},  // a prefix at 120 dots per inch
      {{7, 15}, 100, 28, 57, 14, 100, 26},      // a height loses less than one eighth of 15
      {{8, 16}, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base.x << "x" << c.base.y << " " << c.width << "x" << c.height);
    EXPECT_EQ(kit::DialogUnitsX(c.width, c.base), c.unitsX);
    EXPECT_EQ(kit::DialogUnitsY(c.height, c.base), c.unitsY);
    EXPECT_EQ(kit::PixelsX(c.unitsX, c.base), c.shownWidth);
    EXPECT_EQ(kit::PixelsY(c.unitsY, c.base), c.shownHeight);
    EXPECT_EQ(kit::ThroughUnitsX(c.width, c.base), c.shownWidth);
    EXPECT_EQ(kit::ThroughUnitsY(c.height, c.base), c.shownHeight);
  }
}

TEST(DialogUnits, NeverWiderThanAskedAndShortBelowAQuarterOrAnEighthOfTheBaseUnit) {
  // The unit value falls short by less than a quarter (an eighth) of the base unit; the rounding
  // back to whole pixels adds less than half a pixel to that.
  for (kit::BaseUnits b :
       {kit::BaseUnits{8, 16}, kit::BaseUnits{9, 16}, kit::BaseUnits{7, 13}, kit::BaseUnits{10, 20}}) {
    for (int px = 0; px <= 600; ++px) {
      int w = kit::PixelsX(kit::DialogUnitsX(px, b), b);
      int h = kit::PixelsY(kit::DialogUnitsY(px, b), b);
      ASSERT_LE(w, px) << b.x << " " << px;
      ASSERT_LT(px - w, b.x / 4.0 + 0.5) << b.x << " " << px;
      ASSERT_LE(h, px) << b.y << " " << px;
      ASSERT_LT(px - h, b.y / 8.0 + 0.5) << b.y << " " << px;
    }
  }
}

}  // namespace
