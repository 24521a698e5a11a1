/*
 * Tests three kit text helpers on one table. IsEmptyText treats a text of only blanks, tabs, CR
 * and LF as empty. TrimLeadingWhiteSpace drops those four characters at the start, while
 * TrimTrailingBlanks drops only blanks at the end. A zero byte, 0xA0, \v and \f count as content
 * for all three.
 */
#include "kit/logic/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

TEST(Text, BlankAndTrimmedForms) {
  struct Case {
    std::string text;
    bool empty;
    std::string leading;   // TrimLeadingWhiteSpace
    std::string trailing;  // TrimTrailingBlanks
  };
  const std::vector<Case> cases = {
      {"", true, "", ""},
      {" ", true, "", ""},
      {" \t\r\n", true, "", " \t\r\n"},
      {"\n ", true, "", "\n"},
      {"x", false, "x", "x"},
      {"  x  ", false, "x  ", "  x"},
      {"\t\r\nx y\t ", false, "x y\t ", "\t\r\nx y\t"},
      {"\0"s, false, "\0"s, "\0"s},  // a zero byte is no blank
      {" \0 "s, false, "\0 "s, " \0"s},
      {"\xA0", false, "\xA0", "\xA0"},
      {"\v\f", false, "\v\f", "\v\f"},  // nor are vertical tab and form feed
  };
  for (const Case& c : cases) {
    // PrintToString escapes zero bytes and control characters, so a failing case stays readable.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(kit::IsEmptyText(c.text), c.empty);
    EXPECT_EQ(kit::TrimLeadingWhiteSpace(c.text), c.leading);
    EXPECT_EQ(kit::TrimTrailingBlanks(c.text), c.trailing);
  }
}
