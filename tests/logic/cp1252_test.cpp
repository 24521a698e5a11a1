/*
 * Checks the single-byte to UTF-16 conversion, one byte at a time across the ranges of the table,
 * and for whole strings, including the empty one.
 */
#include "kit/logic/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, BytesToUtf16) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  };
  const Case cases[] = {
      {0x00, 0x0000}, {'A', u'A'},    {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160},
      {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122},
      {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE7, 0x00E7}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  // The byte is printed as an int, so a failure names it by number rather than as a raw character.
  for (const Case& c : cases) EXPECT_EQ(kit::Cp1252ToUtf16(c.byte), c.unit) << int(c.byte);
}

TEST(Cp1252, Texts) {
  EXPECT_EQ(kit::Cp1252ToUtf16("Rel\xE9:"), u"Rel\u00E9:");
  EXPECT_EQ(kit::Cp1252ToUtf16("\x80 \x85"), u"\u20AC \u2026");
  EXPECT_EQ(kit::Cp1252ToUtf16(""), u"");
}

}  // namespace
