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

// A title of odd word count and an item whose end is not on a DWORD, so both paddings show.
kit::DialogSpec SmallDialog() {
  kit::DialogSpec d;
  d.style = 0x800C0800 | kit::kDsSetFont | kit::kDsFixedSys;
  d.exStyle = 0x00000100;
  d.width = 485;
  d.height = 60;
  d.title = "Kit";
  d.items = {
      {"STATIC", "Rel\xE9:", 0x50000100, 0, 45, 26, 465, 20, 34000},
      {"EDIT", "@S", 0x50810000, 0x200, 90, 20, 100, 24, 34001},
      {"BUTTON", "&Fechar", 0x50010000, 0, 15, 60, 100, 28, 34002},
  };
  return d;
}

TEST(DialogTemplate, HeaderOfAnExtendedTemplateWithoutFont) {
  Bytes b = kit::BuildDialogTemplate(SmallDialog(), {8, 16});
  EXPECT_EQ(WordAt(b, 0), 1u);             // dlgVer
  EXPECT_EQ(WordAt(b, 2), 0xFFFFu);        // signature
  EXPECT_EQ(DwordAt(b, 4), 0u);            // helpID
  EXPECT_EQ(DwordAt(b, 8), 0x100u);        // exStyle
  EXPECT_EQ(DwordAt(b, 12), 0x800C0800u);  // style, font flags cleared
  EXPECT_EQ(WordAt(b, 16), 3u);            // cDlgItems
  EXPECT_EQ(WordAt(b, 18), 0u);
  EXPECT_EQ(WordAt(b, 20), 0u);
  EXPECT_EQ(WordAt(b, 22), 242u);  // 485 * 4 / 8, fraction dropped
  EXPECT_EQ(WordAt(b, 24), 30u);   // 60 * 8 / 16
  EXPECT_EQ(WordAt(b, 26), 0u);    // menu
  EXPECT_EQ(WordAt(b, 28), 0u);    // class
  EXPECT_EQ(TextAt(b, 30), u"Kit");
  EXPECT_EQ(WordAt(b, 38), 0u);  // padding up to the first item
  EXPECT_EQ(b.size(), 192u);
}

TEST(DialogTemplate, ItemsOnDwordBoundariesWithClassNamesAndUtf16Texts) {
  Bytes b = kit::BuildDialogTemplate(SmallDialog(), {8, 16});
  struct Item {
    std::size_t at;
    std::uint32_t exStyle, style;
    std::uint32_t x, y, cx, cy, id;
    std::u16string cls, text;
    std::size_t textAt, end;
  };
  const Item items[] = {
      {40, 0, 0x50000100, 22, 13, 232, 10, 34000, u"STATIC", u"Rel\u00E9:", 78, 92},
      {92, 0x200, 0x50810000, 45, 10, 50, 12, 34001, u"EDIT", u"@S", 126, 134},
      {136, 0, 0x50010000, 7, 30, 50, 14, 34002, u"BUTTON", u"&Fechar", 174, 192},
  };
  for (const Item& it : items) {
    SCOPED_TRACE(it.id);
    EXPECT_EQ(it.at % 4, 0u);
    EXPECT_EQ(DwordAt(b, it.at), 0u);  // helpID
    EXPECT_EQ(DwordAt(b, it.at + 4), it.exStyle);
    EXPECT_EQ(DwordAt(b, it.at + 8), it.style);
    EXPECT_EQ(WordAt(b, it.at + 12), it.x);
    EXPECT_EQ(WordAt(b, it.at + 14), it.y);
    EXPECT_EQ(WordAt(b, it.at + 16), it.cx);
    EXPECT_EQ(WordAt(b, it.at + 18), it.cy);
    EXPECT_EQ(DwordAt(b, it.at + 20), it.id);
    EXPECT_EQ(TextAt(b, it.at + 24), it.cls);
    EXPECT_EQ(TextAt(b, it.textAt), it.text);
    EXPECT_EQ(WordAt(b, it.end - 2), 0u);  // no creation data
  }
  EXPECT_EQ(WordAt(b, 134), 0u);  // padding after the odd item
}

TEST(DialogTemplate, ItemsAtTheUnitsThatLandOnTheirPixelsOrMarkedForAMove) {
  struct Case {
    const char* what;
    kit::DialogItem item;
    kit::ItemPlacement placed;
  };
  const kit::BaseUnits wine{9, 16};
  const Case cases[] = {
      {"field: lands, size through units",
       {"EDIT", "", 0, 0, 90, 30, 100, 24, 1},
       {40, 15, 44, 12, 90, 30, 99, 24, true}},
      {"button: no unit value gives 125",
       {"BUTTON", "", 0, 0, 125, 150, 100, 28, 2},
       {55, 75, 44, 14, 125, 150, 99, 28, false}},
      {"label at 15: moved and sized",
       {"STATIC", "", 0, 0, 15, 30, 36, 16, 3, true},
       {6, 15, 16, 8, 15, 30, 36, 16, false}},
      {"label of exact size that lands",
       {"STATIC", "", 0, 0, 90, 60, 38, 16, 4, true},
       {40, 30, 17, 8, 90, 60, 38, 16, true}},
      {"exact width no unit value gives",
       {"STATIC", "", 0, 0, 90, 60, 37, 16, 5, true},
       {40, 30, 16, 8, 90, 60, 37, 16, false}},
      {"2 pixels: one unit, not the fraction dropped",
       {"STATIC", "", 0, 0, 2, 2, 10, 10, 6},
       {1, 1, 4, 5, 2, 2, 9, 10, true}},
  };
  kit::DialogSpec spec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::ItemPlacement p = kit::PlaceItem(c.item, wine);
    EXPECT_EQ(p.unitsX, c.placed.unitsX);
    EXPECT_EQ(p.unitsY, c.placed.unitsY);
    EXPECT_EQ(p.unitsWidth, c.placed.unitsWidth);
    EXPECT_EQ(p.unitsHeight, c.placed.unitsHeight);
    EXPECT_EQ(p.x, c.placed.x);
    EXPECT_EQ(p.y, c.placed.y);
    EXPECT_EQ(p.width, c.placed.width);
    EXPECT_EQ(p.height, c.placed.height);
    EXPECT_EQ(p.lands, c.placed.lands);
    spec.items.push_back(c.item);
  }
  // The template holds those units. Each item: 24 bytes, its class name, an empty text, no creation data.
  Bytes b = kit::BuildDialogTemplate(spec, wine);
  std::size_t at = 32;  // after the header and its empty title
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    at = (at + 3) / 4 * 4;
    EXPECT_EQ(WordAt(b, at + 12), static_cast<std::uint32_t>(c.placed.unitsX));
    EXPECT_EQ(WordAt(b, at + 14), static_cast<std::uint32_t>(c.placed.unitsY));
    EXPECT_EQ(WordAt(b, at + 16), static_cast<std::uint32_t>(c.placed.unitsWidth));
    EXPECT_EQ(WordAt(b, at + 18), static_cast<std::uint32_t>(c.placed.unitsHeight));
    at += 24 + 2 * (c.item.windowClass.size() + 1) + 2 + 2;
  }
  EXPECT_EQ(at, b.size());
}

TEST(DialogTemplate, UtfSixteenOfAccentedText) {
  kit::DialogSpec d;
  d.title = "Rel\xE9:";
  Bytes b = kit::BuildDialogTemplate(d, {8, 16});
  const std::uint8_t expected[] = {'R', 0, 'e', 0, 'l', 0, 0xE9, 0, ':', 0, 0, 0};
  ASSERT_EQ(b.size(), 30u + sizeof expected);
  EXPECT_EQ(Bytes(b.begin() + 30, b.end()), Bytes(std::begin(expected), std::end(expected)));
}

TEST(DialogTemplate, NegativeCoordinatesAsSignedWords) {
  kit::DialogSpec d;
  d.x = -16;
  d.y = -32;
  Bytes b = kit::BuildDialogTemplate(d, {8, 16});
  EXPECT_EQ(WordAt(b, 18), 0xFFF8u);  // -8
  EXPECT_EQ(WordAt(b, 20), 0xFFF0u);  // -16
}

}  // namespace
