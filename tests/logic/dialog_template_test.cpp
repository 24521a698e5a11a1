#include "kit/logic/dialog_template.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t WordAt(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }
std::uint32_t DwordAt(const Bytes& b, std::size_t at) { return WordAt(b, at) | WordAt(b, at + 2) << 16; }
std::u16string TextAt(const Bytes& b, std::size_t at) {
  std::u16string s;
  for (char16_t c; (c = static_cast<char16_t>(WordAt(b, at))) != 0; at += 2) s.push_back(c);
  return s;
}

// A title of odd word count and both font flags, which the template drops.
kit::DialogLayout SmallDialog() {
  kit::DialogLayout d;
  d.style = 0x800C0800 | kit::kDsSetFont | kit::kDsFixedSys;
  d.exStyle = 0x00000100;
  d.x = 92;
  d.y = 61;
  d.width = 485;
  d.height = 60;
  d.title = u"Kit";
  return d;
}

TEST(DialogTemplate, HeaderOfAnExtendedTemplateWithoutFontAndWithoutItems) {
  struct Case {
    kit::BaseUnits base;
    std::uint32_t x, y, cx, cy;
  };
  const Case cases[] = {
      {{8, 16}, 46, 30, 242, 30},   // 485 * 4 / 8, fraction dropped
      {{9, 16}, 40, 30, 215, 30},   // the base units seen under Wine
      {{11, 25}, 33, 19, 176, 19},  // a prefix at 120 dots per inch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base.x << "x" << c.base.y);
    Bytes b = kit::BuildDialogTemplate(SmallDialog(), c.base);
    EXPECT_EQ(WordAt(b, 0), 1u);             // dlgVer
    EXPECT_EQ(WordAt(b, 2), 0xFFFFu);        // signature
    EXPECT_EQ(DwordAt(b, 4), 0u);            // helpID
    EXPECT_EQ(DwordAt(b, 8), 0x100u);        // exStyle
    EXPECT_EQ(DwordAt(b, 12), 0x800C0800u);  // style, font flags cleared
    EXPECT_EQ(WordAt(b, 16), 0u);            // cDlgItems: the dialog makes its controls itself
    EXPECT_EQ(WordAt(b, 18), c.x);
    EXPECT_EQ(WordAt(b, 20), c.y);
    EXPECT_EQ(WordAt(b, 22), c.cx);
    EXPECT_EQ(WordAt(b, 24), c.cy);
    EXPECT_EQ(WordAt(b, 26), 0u);  // menu
    EXPECT_EQ(WordAt(b, 28), 0u);  // class
    EXPECT_EQ(TextAt(b, 30), u"Kit");
    EXPECT_EQ(b.size(), 38u);  // nothing after the title
  }
}

TEST(DialogTemplate, TheTitleAsGiven) {
  kit::DialogLayout d;
  d.title = u"Rel\u00E9 \u20AC";
  Bytes b = kit::BuildDialogTemplate(d, {8, 16});
  const std::uint8_t expected[] = {'R', 0, 'e', 0, 'l', 0, 0xE9, 0, ' ', 0, 0xAC, 0x20, 0, 0};
  ASSERT_EQ(b.size(), 30u + sizeof expected);
  EXPECT_EQ(Bytes(b.begin() + 30, b.end()), Bytes(std::begin(expected), std::end(expected)));
}

TEST(DialogTemplate, NegativeCoordinatesAsSignedWords) {
  kit::DialogLayout d;
  d.x = -16;
  d.y = -32;
  Bytes b = kit::BuildDialogTemplate(d, {8, 16});
  EXPECT_EQ(WordAt(b, 18), 0xFFF8u);  // -8
  EXPECT_EQ(WordAt(b, 20), 0xFFF0u);  // -16
}

}  // namespace
