/*
 * Tests the reference-counted font cache kit::FontList. Add with a key equal to one already held
 * returns that font and counts one more user. Any differing attribute makes a new font through the
 * factory. Release takes users away until the font goes. The factory that Make returns counts its
 * calls, so each test can tell a newly made font from a shared one.
 */
#include "kit/logic/font_list.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Font {
  kit::FontKey key;
};

auto Make(int* made) {
  return [made](const kit::FontKey& key) {
    ++*made;
    return std::make_unique<Font>(Font{key});
  };
}

// The base key of every test. The shorter four-field key in the first test is expected to equal
// it, so its last four fields must match whatever that form leaves them as.
const kit::FontKey kSmall{"", 0, -11, 400, 0, false, false, false};

TEST(FontList, EqualRequestsShareOneFontAndCountUsers) {
  kit::FontList<Font> list;
  int made = 0;
  Font& a = list.Add(kSmall, Make(&made));
  Font& b = list.Add(kit::FontKey{"", 0, -11, 400}, Make(&made));
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(list.Users(a), 2);
  EXPECT_EQ(a.key, kSmall);
}

// Nine cases for eight attributes: "height sign" checks that 11 and -11 are kept apart, so height
// is compared with its sign and not by magnitude.
TEST(FontList, EachOfTheEightAttributesMakesAnotherFont) {
  struct Case {
    const char* what;
    kit::FontKey key;
  };
  const Case cases[] = {
      {"face", {"Arial", 0, -11, 400, 0, false, false, false}},
      {"width", {"", 5, -11, 400, 0, false, false, false}},
      {"height", {"", 0, -13, 400, 0, false, false, false}},
      {"height sign", {"", 0, 11, 400, 0, false, false, false}},
      {"weight", {"", 0, -11, 700, 0, false, false, false}},
      {"charset", {"", 0, -11, 400, 1, false, false, false}},
      {"italic", {"", 0, -11, 400, 0, true, false, false}},
      {"underline", {"", 0, -11, 400, 0, false, true, false}},
      {"strike-out", {"", 0, -11, 400, 0, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit::FontList<Font> list;
    int made = 0;
    Font& base = list.Add(kSmall, Make(&made));
    Font& other = list.Add(c.key, Make(&made));
    EXPECT_NE(&base, &other);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(list.Users(base), 1);
    EXPECT_EQ(list.Users(other), 1);
  }
}

TEST(FontList, TheLastReleaseRemovesTheFont) {
  kit::FontList<Font> list;
  int made = 0;
  Font& a = list.Add(kSmall, Make(&made));
  list.Add(kSmall, Make(&made));
  EXPECT_TRUE(list.Release(a));
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.Users(a), 1);
  EXPECT_TRUE(list.Release(a));
  EXPECT_EQ(list.size(), 0u);
  Font stranger;
  // A font that never came from the list is refused with false.
  EXPECT_FALSE(list.Release(stranger));
  list.Add(kSmall, Make(&made));
  // One font was made at the start and the second Add shared it; once both users released it, Add
  // builds a new one, bringing the count to two.
  EXPECT_EQ(made, 2);  // made anew after the last user let go
}

}  // namespace
