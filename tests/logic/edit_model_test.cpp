/*
 * Tests, without any window, the edit models behind a single-line character field, a ten-character
 * numeric field and a read-only results box. Each event method (TypeChar, Key, CtrlChar, Paste,
 * FocusGained, FocusLost, PlatformEdited, MouseReleased) updates the model's text and selection.
 * It returns an EditAction: the text for the control to show, the value to write, the anchor and
 * caret, any focus move, and whether the platform should handle the event itself. Insert mode is
 * one switch shared by every field, so tests set it before typing. Numeric fields also carry Fresh
 * and ClearOnNextKey flags, which decide whether the next key empties them.
 */
#include "kit/logic/edit_model.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace std::string_literals;
using kit::CharacterFieldModel;
using kit::EditAction;
using kit::EditKey;
using kit::FieldValue;
using kit::FocusMove;
using kit::NumericFieldModel;
using kit::ResultsBoxModel;

namespace {

// KeyModifiers is {shift, ctrl}, as the row names of the tables below confirm.
const kit::KeyModifiers kShift{true, false};
const kit::KeyModifiers kCtrl{false, true};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// A focused character field showing exactly `start`, with the caret placed.
CharacterFieldModel Focused(const std::string& start, std::size_t maxLength, std::size_t anchor, std::size_t caret) {
  // SetText comes first and SelectionChanged last, so the selection given here overrides the caret
  // that FocusGained placed.
  CharacterFieldModel f(maxLength);
  f.SetText(start);
  f.FocusGained();
  f.SelectionChanged(anchor, caret);
  return f;
}

// A numeric field as the window opens it (clear-on-next-key flag set), focused.
NumericFieldModel OpenedNumeric(long long start) {
  // Refresh rather than SetText, because this is the opening path that sets the clear-on-next-key
  // flag.
  NumericFieldModel f;
  f.Refresh(start);
  f.FocusGained();
  return f;
}

// A numeric field whose clear-on-next-key flag has been cleared by End, caret placed.
NumericFieldModel SettledNumeric(long long start, std::size_t anchor, std::size_t caret) {
  NumericFieldModel f = OpenedNumeric(start);
  // End clears both numeric flags (see the Flags table), so later typing edits the number instead
  // of emptying it.
  f.Key(EditKey::End);
  f.SelectionChanged(anchor, caret);
  return f;
}

// std::get throws if the action wrote the other alternative, which fails the test instead of
// reading a wrong value.
std::string Text(const FieldValue& v) { return std::get<std::string>(v); }
long long Number(const FieldValue& v) { return std::get<long long>(v); }

}  // namespace

// The rows fit the blank width divided into the width, minus two, but never below ten. For
// example, 100 / 4 = 25, giving 23, while 100 / 9 = 11 would give 9 and is raised to 10. There is
// no upper cap (404 / 4 gives 99), and a zero or negative blank width gives 10.
TEST(EditMaxLength, FollowsTheBlankWidth) {
  struct Case {
    int width, blank;
    std::size_t expected;
  };
  const std::vector<Case> cases = {
      {100, 3, 31},   {100, 4, 23}, {100, 5, 18}, {100, 6, 14}, {100, 7, 12}, {100, 8, 10}, {100, 9, 10}, {100, 50, 10},
      {100, 200, 10}, {400, 4, 98}, {401, 4, 98}, {404, 4, 99}, {100, 1, 98}, {100, 0, 10}, {0, 0, 10},   {100, -4, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::EditMaxLength(c.width, c.blank), c.expected) << c.width << " / " << c.blank;
  }
}

// Right-aligned in ten columns, but never cut: 10000000000 and LLONG_MIN are shown whole, wider
// than ten.
TEST(NumericDisplayText, RightAlignedInTen) {
  struct Case {
    long long n;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {1001, "      1001"},
      {1, "         1"},
      {0, "         0"},
      {-5, "        -5"},
      {80, "        80"},
      {9999999999LL, "9999999999"},
      {-999999999LL, "-999999999"},
      {10000000000LL, "10000000000"},
      {-1000000000LL, "-1000000000"},
      {LLONG_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::NumericDisplayText(c.n), c.shown) << c.n;
}

// Only the first ten characters are read, and their digits are joined with everything else
// skipped. A minus counts as the sign only if it comes after nothing but blanks, so "x-5" gives 5
// while "--5" gives -5. Example: "         1234" is cut to "         1", which gives 1.
TEST(NumericReadBack, DigitsJoinedSignAfterLeadingBlanks) {
  struct Case {
    std::string text;
    long long value;
  };
  const std::vector<Case> cases = {
      {"      1001", 1001},
      {"80        ", 80},
      {"-      100", -100},
      {"      -100", -100},
      {"  -12", -12},
      {"1 2 3", 123},
      {"", 0},
      {Blanks(10), 0},
      {"-", 0},
      {"--5", -5},
      {"12-3", 123},
      {"3-5", 35},
      {"x-5", 5},
      {"9999999999", 9999999999LL},
      {"12345678901", 1234567890},  // only the first ten characters
      {"         1234", 1},
      {"-999999999", -999999999},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::NumericReadBack(c.text), c.value) << '"' << c.text << '"';
}

// SetText cuts at the first zero byte. Refresh first trims trailing blanks from the whole value,
// then cuts. For "x \0  ", the trim removes only the final two blanks and the cut leaves "x ",
// whose blank survives. Only spaces are trimmed, so a trailing tab stays.
TEST(ShownText, SetTextCutsAtZeroRefreshTrimsThenCuts) {
  struct Case {
    FieldValue value;
    std::string bySetText, byRefresh;
  };
  const std::vector<Case> cases = {
      {"abc   "s, "abc   ", "abc"},
      {"a\0b"s, "a", "a"},
      {"Retorno: \0x"s, "Retorno: ", "Retorno: "},
      {"Retorno: \0"s, "Retorno: ", "Retorno: "},
      {"Retorno: "s, "Retorno: ", "Retorno:"},
      {"x \0  "s, "x ", "x "},
      {"\0abc"s, "", ""},
      {"  lead"s, "  lead", "  lead"},
      {"tab\t"s, "tab\t", "tab\t"},
      {""s, "", ""},
      {1001LL, "      1001", "      1001"},
      {-5LL, "        -5", "        -5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::ShownBySetText(c.value), c.bySetText);
    EXPECT_EQ(kit::ShownByRefresh(c.value), c.byRefresh);
  }
}

TEST(CharacterField, TypingFillsOrCutsToTheMaximumLength) {
  struct Case {
    const char* what;
    std::string start;
    std::size_t max, anchor, caret;
    bool insert;
    char c;
    std::string text;
    std::size_t caretAfter;
    FocusMove focus;
  };
  // The rows show the rules. After a change, the text is filled with blanks to the maximum length,
  // and a longer text is cut to it. A character that reaches the last position, or pushes one out,
  // gives FocusMove::Next. A character typed at the end of a full text is lost, but still moves
  // the focus on, unless the text only reached that length through fill blanks.
  const std::vector<Case> cases = {
      {"L after @S", "@S", 23, 2, 2, true, 'L', "@SL"s + Blanks(20), 3, FocusMove::None},
      {"insert at the start", "@S", 23, 0, 0, true, 'X', "X@S"s + Blanks(20), 1, FocusMove::None},
      {"overwrite", "@S", 23, 1, 1, false, 'X', "@X"s + Blanks(21), 2, FocusMove::None},
      {"overwrite at the end appends", "@S", 23, 2, 2, false, 'L', "@SL"s + Blanks(20), 3, FocusMove::None},
      {"selection deleted, then inserted even in overwrite", "abcdef", 10, 1, 3, false, 'X', "aXdef"s + Blanks(5), 2,
       FocusMove::None},
      {"selection backwards", "abcdef", 10, 3, 1, true, 'X', "aXdef"s + Blanks(5), 2, FocusMove::None},
      {"full field, caret at the end: lost", "abcdefghij", 10, 10, 10, true, 'k', "abcdefghij", 10, FocusMove::Next},
      {"into the last position", "a"s + Blanks(9), 10, 9, 9, true, 'z', "a"s + Blanks(8) + "z", 10, FocusMove::Next},
      {"after the blanks of a filled text: lost", "a"s + Blanks(9), 10, 10, 10, true, 'z', "a"s + Blanks(9), 10,
       FocusMove::None},
      {"nearly full moves on from the start", "abcdefghi", 10, 0, 0, true, 'X', "Xabcdefghi", 1, FocusMove::Next},
      {"one short of nearly full", "abcdefgh", 10, 0, 0, true, 'X', "Xabcdefgh ", 1, FocusMove::None},
      {"insert pushes the last one out", "abcdefghij", 10, 2, 2, true, 'X', "abXcdefghi", 3, FocusMove::Next},
      {"longer than the maximum is cut", "abcdefghijkl", 10, 0, 0, true, 'X', "Xabcdefghi", 1, FocusMove::Next},
      {"high byte accepted", "", 10, 0, 0, true, '\xE9', "\xE9"s + Blanks(9), 1, FocusMove::None},
      {"blank accepted", "ab", 10, 2, 2, true, ' ', "ab"s + Blanks(8), 3, FocusMove::None},
  };
  for (const Case& c : cases) {
    CharacterFieldModel f = Focused(c.start, c.max, c.anchor, c.caret);
    // Insert mode is shared by all fields and other rows change it, so each row sets its own.
    kit::SetInsertMode(c.insert);
    EditAction a = f.TypeChar(c.c);
    EXPECT_EQ(f.GetText(), c.text) << c.what;
    EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
    // Typing collapses any selection: the anchor ends where the caret does.
    EXPECT_EQ(f.Anchor(), c.caretAfter) << c.what;
    EXPECT_EQ(a.focus, c.focus) << c.what;
    EXPECT_FALSE(a.passToPlatform) << c.what;
    // The action carries text and write only when the text actually changed.
    if (f.GetText() != c.start) {
      ASSERT_TRUE(a.text.has_value()) << c.what;
      EXPECT_EQ(*a.text, c.text) << c.what;
      ASSERT_TRUE(a.write.has_value()) << c.what;
      EXPECT_EQ(Text(*a.write), c.text) << c.what;
    } else {
      EXPECT_FALSE(a.text.has_value()) << c.what;
      EXPECT_FALSE(a.write.has_value()) << c.what;
    }
  }
}

TEST(CharacterField, CommandLAndBackspace) {
  CharacterFieldModel f = Focused("@S", 23, 2, 2);
  EXPECT_EQ(Text(*f.TypeChar('L').write), "@SL"s + Blanks(20));

  // Backspace removes the L without refilling, so the text shrinks to 22; filling to the maximum
  // only follows typing.
  EditAction a = f.Key(EditKey::Backspace);
  EXPECT_EQ(f.GetText(), "@S"s + Blanks(20));
  EXPECT_EQ(f.GetText().size(), 22u);
  EXPECT_EQ(a.caret, 2u);
  EXPECT_EQ(Text(*a.write), "@S"s + Blanks(20));

  f.Key(EditKey::Right);  // caret moves do not fill
  EXPECT_EQ(f.GetText().size(), 22u);
  f.Key(EditKey::Home);
  f.TypeChar('#');
  // Inserting at the start of the 22-character text makes 23, so nothing needs to be pushed out.
  EXPECT_EQ(f.GetText(), "#@S"s + Blanks(20));
}

TEST(CharacterField, TwentyThreeCharactersMoveTheFocusOnce) {
  CharacterFieldModel f = Focused("127.0.0.1", 23, 0, 9);
  f.Key(EditKey::Delete);
  ASSERT_EQ(f.GetText(), "");
  for (int i = 0; i < 23; ++i) {
    EditAction a = f.TypeChar(static_cast<char>('a' + i));
    // Only the twenty-third character reaches the last position; the earlier ones fill the rest
    // with blanks.
    EXPECT_EQ(a.focus, i == 22 ? FocusMove::Next : FocusMove::None) << i;
    EXPECT_EQ(f.GetText().size(), 23u);
  }
  EXPECT_EQ(f.GetText(), "abcdefghijklmnopqrstuvw");
  f.FocusLost();
  f.FocusGained();  // caret at the end of the full text
  // The full text refuses the character, writes nothing, and still moves the focus on.
  EditAction a = f.TypeChar('z');
  EXPECT_EQ(f.GetText(), "abcdefghijklmnopqrstuvw");
  EXPECT_FALSE(a.write.has_value());
  EXPECT_EQ(a.focus, FocusMove::Next);
}

TEST(CharacterField, DeletingTheWholeSelectionEmptiesTheField) {
  CharacterFieldModel f = Focused("127.0.0.1", 23, 0, 9);
  EditAction a = f.Key(EditKey::Delete);
  EXPECT_EQ(f.GetText(), "");
  EXPECT_EQ(Text(*a.write), "");
  // Leaving writes the empty text as it is, without any fill.
  EXPECT_EQ(Text(*f.FocusLost().write), "");
}

// Neither modifier changes what Backspace or Delete do, and Shift+Delete deletes rather than cuts.
TEST(Deletion, BackspaceAndDeleteInEveryModifierState) {
  struct Case {
    const char* what;
    EditKey key;
    kit::KeyModifiers mods;
    std::size_t anchor, caret;
    std::string text;
    std::size_t caretAfter;
  };
  // Start "abcdef".
  const std::vector<Case> cases = {
      {"backspace", EditKey::Backspace, {}, 3, 3, "abdef", 2},
      {"backspace at the start", EditKey::Backspace, {}, 0, 0, "abcdef", 0},
      {"backspace on a selection", EditKey::Backspace, {}, 4, 1, "aef", 1},
      {"shift+backspace", EditKey::Backspace, kShift, 3, 3, "abdef", 2},
      {"ctrl+backspace", EditKey::Backspace, kCtrl, 3, 3, "abdef", 2},
      {"delete", EditKey::Delete, {}, 3, 3, "abcef", 3},
      {"delete at the end", EditKey::Delete, {}, 6, 6, "abcdef", 6},
      {"delete on a selection", EditKey::Delete, {}, 1, 4, "aef", 1},
      {"shift+delete deletes, no cut", EditKey::Delete, kShift, 3, 3, "abcef", 3},
      {"ctrl+delete deletes one character", EditKey::Delete, kCtrl, 3, 3, "abcef", 3},
  };
  for (const Case& c : cases) {
    CharacterFieldModel f = Focused("abcdef", 10, c.anchor, c.caret);
    EditAction a = f.Key(c.key, c.mods);
    EXPECT_EQ(f.GetText(), c.text) << c.what;
    EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
    EXPECT_EQ(f.Anchor(), c.caretAfter) << c.what;
    EXPECT_FALSE(a.passToPlatform) << c.what;
    EXPECT_EQ(a.write.has_value(), c.text != "abcdef") << c.what;
  }
}

// A paste goes after the selection rather than replacing it. It ends at a zero byte, is ignored
// when it is blank-only, is filled to the maximum length, and moves the focus on once it reaches
// the maximum.
TEST(CharacterField, PasteGoesAfterTheSelection) {
  struct Case {
    const char* what;
    std::string clipboard;
    std::string text;
    std::size_t caret;
    FocusMove focus;
  };
  // The whole of "127.0.0.1" selected, maximum length 23.
  const std::vector<Case> cases = {
      {"two addresses run together", "127.0.0.2", "127.0.0.1127.0.0.2"s + Blanks(5), 18, FocusMove::None},
      {"cut to the maximum, focus once", "127.100.200.250", "127.0.0.1127.100.200.25", 23, FocusMove::Next},
      {"control characters included", "a\tb", "127.0.0.1a\tb"s + Blanks(11), 12, FocusMove::None},
      {"ends at a zero byte", "ab\0cd"s, "127.0.0.1ab"s + Blanks(12), 11, FocusMove::None},
      {"empty", "", "127.0.0.1", 9, FocusMove::None},
      {"blank only", " \t\r\n ", "127.0.0.1", 9, FocusMove::None},
      {"zero byte first", "\0abc"s, "127.0.0.1", 9, FocusMove::None},
      {"high bytes", "\xE9\xFF", "127.0.0.1\xE9\xFF"s + Blanks(12), 11, FocusMove::None},
  };
  for (const Case& c : cases) {
    CharacterFieldModel f = Focused("127.0.0.1", 23, 0, 9);
    EditAction a = f.Paste(c.clipboard);
    EXPECT_EQ(f.GetText(), c.text) << c.what;
    const bool pasted = c.text != "127.0.0.1";
    EXPECT_EQ(f.Caret(), c.caret) << c.what;
    EXPECT_EQ(f.Anchor(), pasted ? c.caret : 0) << c.what;  // an empty paste keeps the selection
    EXPECT_EQ(a.focus, c.focus) << c.what;
    EXPECT_EQ(a.write.has_value(), pasted) << c.what;
  }
}

// In overwrite mode, "XY" replaces "bc" after caret 1, then the text is filled to ten.
TEST(CharacterField, PasteInOverwriteModeReplacesAfterTheCaret) {
  CharacterFieldModel f = Focused("abcdef", 10, 1, 1);
  kit::SetInsertMode(false);
  f.Paste("XY");
  EXPECT_EQ(f.GetText(), "aXYdef"s + Blanks(4));
  EXPECT_EQ(f.Caret(), 3u);
}

// The opened field empties on the first character, so 8 gives "8" plus nine blanks. Leaving
// right-aligns the value as "80".
TEST(NumericField, EightThenZeroThenLeaving) {
  NumericFieldModel f = OpenedNumeric(1001);
  ASSERT_EQ(f.GetText(), "      1001");
  EXPECT_EQ(Number(*f.TypeChar('8').write), 8);
  EXPECT_EQ(f.GetText(), "8"s + Blanks(9));
  EditAction a = f.TypeChar('0');
  EXPECT_EQ(f.GetText(), "80"s + Blanks(8));
  EXPECT_EQ(a.caret, 2u);
  EXPECT_EQ(a.focus, FocusMove::None);
  EXPECT_EQ(Number(*a.write), 80);

  a = f.FocusLost();
  EXPECT_EQ(f.GetText(), Blanks(8) + "80");
  EXPECT_EQ(*a.text, Blanks(8) + "80");
  EXPECT_EQ(Number(*a.write), 80);
}

// In either mode, and even after Home, the first character after opening empties the field,
// because Home keeps the clear flag set.
TEST(NumericField, FirstCharacterAfterOpeningEmptiesTheField) {
  struct Case {
    const char* what;
    bool insert, home;
  };
  const std::vector<Case> cases = {
      {"insert mode", true, false},
      {"after Home", true, true},
      {"overwrite mode", false, false},
      {"overwrite mode after Home", false, true},
  };
  for (const Case& c : cases) {
    NumericFieldModel f = OpenedNumeric(1001);
    kit::SetInsertMode(c.insert);
    if (c.home) f.Key(EditKey::Home);
    EXPECT_TRUE(f.ClearOnNextKey()) << c.what;
    f.TypeChar('5');
    EXPECT_EQ(f.GetText(), "5"s + Blanks(9)) << c.what;
    EXPECT_EQ(f.Caret(), 1u) << c.what;
    EXPECT_FALSE(f.ClearOnNextKey()) << c.what;
  }
}

// With the flag cleared by End, '-' is inserted at position 0 and the text stays ten long. The
// final '1' is pushed out, so the value reads back as -100.
TEST(NumericField, HomeThenMinusPushesOutTheLastDigit) {
  NumericFieldModel f = OpenedNumeric(1001);
  f.Key(EditKey::End);
  ASSERT_FALSE(f.ClearOnNextKey());
  f.Key(EditKey::Home);
  EditAction a = f.TypeChar('-');
  EXPECT_EQ(f.GetText(), "-"s + Blanks(6) + "100");
  EXPECT_EQ(Number(*a.write), -100);
  a = f.FocusLost();
  EXPECT_EQ(f.GetText(), Blanks(6) + "-100");
  EXPECT_EQ(Number(*a.write), -100);
}

TEST(NumericField, TypingTable) {
  struct Case {
    const char* what;
    std::string start;  // set through PlatformEdited so any text can be the start
    std::size_t anchor, caret;
    bool insert;
    char c;
    std::string text;
    std::size_t caretAfter;
  };
  const std::string port = "      1001";
  // Only digits and a minus at position 0 are accepted. A refused character still deletes the
  // selection without refilling ("      01"). An accepted one replaces the selection, even in
  // overwrite mode, and is then filled to ten ("      501 ").
  const std::vector<Case> cases = {
      {"letter refused", port, 3, 3, true, 'a', port, 3},
      {"point refused", port, 3, 3, true, '.', port, 3},
      {"comma refused", port, 3, 3, true, ',', port, 3},
      {"plus refused", port, 3, 3, true, '+', port, 3},
      {"blank refused", port, 3, 3, true, ' ', port, 3},
      {"high byte refused", port, 3, 3, true, '\xB9', port, 3},
      {"tab refused", port, 3, 3, true, '\t', port, 3},
      {"minus after the start refused", port, 3, 3, true, '-', port, 3},
      {"minus at the start", port, 0, 0, true, '-', "-      100", 1},
      {"minus before a minus", "-5"s + Blanks(8), 0, 0, true, '-', "--5"s + Blanks(7), 1},
      {"digit before a minus", "-5"s + Blanks(8), 0, 0, true, '3', "3-5"s + Blanks(7), 1},
      {"eleventh character refused", "1234567890", 10, 10, true, '1', "1234567890", 10},
      {"insert pushes out", "1234567890", 0, 0, true, '9', "9123456789", 1},
      {"overwrite", port, 6, 6, false, '2', "      2001", 7},
      {"overwrite the last", port, 9, 9, false, '7', "      1007", 10},
      {"overwrite at the end of a short text", "12", 2, 2, false, '3', "123"s + Blanks(7), 3},
      {"insert into a short text fills", "12", 1, 1, true, '3', "132"s + Blanks(7), 2},
      {"letter deletes the selected part", port, 6, 8, true, 'a', "      01", 6},
      {"digit replaces the selection even in overwrite", port, 6, 8, false, '5', "      501 ", 7},
      {"in an empty text", "", 0, 0, true, '7', "7"s + Blanks(9), 1},
  };
  for (const Case& c : cases) {
    // Starts from cleared flags, so the typed character edits the text that PlatformEdited gave
    // instead of emptying it.
    NumericFieldModel f = SettledNumeric(0, 0, 0);
    f.PlatformEdited(c.start, c.anchor, c.caret);
    kit::SetInsertMode(c.insert);
    EditAction a = f.TypeChar(c.c);
    EXPECT_EQ(f.GetText(), c.text) << c.what;
    EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
    EXPECT_EQ(a.focus, FocusMove::None) << c.what;
    EXPECT_FALSE(f.ClearOnNextKey()) << c.what;
    if (c.text != c.start) {
      ASSERT_TRUE(a.write.has_value()) << c.what;
      // The written number is always the read-back of the text now shown.
      EXPECT_EQ(Number(*a.write), kit::NumericReadBack(c.text)) << c.what;
    } else {
      EXPECT_FALSE(a.write.has_value()) << c.what;
    }
  }
}

// The minus is the first key, so the field is emptied and the minus takes position 0; leaving
// right-aligns "-5".
TEST(NumericField, MinusAsTheFirstKeyAfterFocusing) {
  NumericFieldModel f = OpenedNumeric(1001);
  f.TypeChar('-');
  f.TypeChar('5');
  EXPECT_EQ(f.GetText(), "-5"s + Blanks(8));
  EXPECT_EQ(Number(*f.FocusLost().write), -5);
  EXPECT_EQ(f.GetText(), Blanks(8) + "-5");
}

// An empty text reads back as 0, and leaving shows it right-aligned.
TEST(NumericField, EmptiedFieldHandsOverZero) {
  NumericFieldModel f = OpenedNumeric(1001);
  f.SelectionChanged(0, 10);
  EditAction a = f.Key(EditKey::Delete);
  EXPECT_EQ(f.GetText(), "");
  EXPECT_EQ(Number(*a.write), 0);
  a = f.FocusLost();
  EXPECT_EQ(f.GetText(), Blanks(9) + "0");
  EXPECT_EQ(Number(*a.write), 0);
}

TEST(NumericField, PasteKeepsOnlyAcceptedCharacters) {
  struct Case {
    const char* what;
    std::string start;
    std::size_t anchor, caret;
    std::string clipboard;
    std::string text;
    std::size_t caretAfter;
  };
  const std::string port = "      1001";
  // The paste keeps digits and only a leading minus, and stops at a zero byte. It is inserted
  // after the selection and cut to ten. For example, with "      1001" and the selection from 6 to
  // 8, "5" goes in at 8, making eleven characters, and the cut leaves "      1050" with the caret
  // at 9. With all ten selected nothing fits, so only the caret moves to 10.
  const std::vector<Case> cases = {
      {"whole ten-character text selected", port, 0, 10, "123", port, 10},
      {"digits, sign and letters", "", 0, 0, "-1a2.3 4", "-1234"s + Blanks(5), 5},
      {"minus only at the start", "", 0, 0, "1-2", "12"s + Blanks(8), 2},
      {"after a partial selection, which stays", port, 6, 8, "5", "      1050", 9},
      {"ends at a zero byte", "", 0, 0,
       "12\0"
       "34"s,
       "12"s + Blanks(8), 2},
      {"blank only changes nothing", port, 0, 0, "  \t\r\n", port, 0},
      {"pushes out at the start", port, 0, 0, "99", "99      10", 2},
  };
  for (const Case& c : cases) {
    NumericFieldModel f = SettledNumeric(0, 0, 0);
    f.PlatformEdited(c.start, c.anchor, c.caret);
    EditAction a = f.Paste(c.clipboard);
    EXPECT_EQ(f.GetText(), c.text) << c.what;
    EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
    EXPECT_EQ(a.focus, FocusMove::None) << c.what;
    EXPECT_EQ(a.write.has_value(), c.text != c.start) << c.what;
  }
}

// The flag set after Home does not empty the field for a paste: "7" is inserted at 0 and the last
// digit is pushed out.
TEST(NumericField, PasteClearsTheFlagSoItDoesNotEmpty) {
  NumericFieldModel f = OpenedNumeric(1001);
  f.Key(EditKey::Home);
  ASSERT_TRUE(f.ClearOnNextKey());
  f.Paste("7");
  EXPECT_FALSE(f.ClearOnNextKey());
  EXPECT_EQ(f.GetText(), "7      100");
}

TEST(CaretKeys, Table) {
  struct Case {
    const char* what;
    bool numeric;
    std::string start;
    std::size_t caret;
    EditKey key;
    kit::KeyModifiers mods;
    std::size_t caretAfter;
    FocusMove focus;
    bool passed;
  };
  const std::string port = "      1001";
  // No caret key changes the text or writes anything. Left at position 1 of a numeric field moves
  // the focus back, which a character field only does at 0. Any Shift or Ctrl combination, and
  // Enter and Escape, are passed to the platform. End stops after the last non-blank in a
  // character field but goes to the end in a numeric one.
  const std::vector<Case> cases = {
      {"char Left", false, "abc  ", 2, EditKey::Left, {}, 1, FocusMove::None, false},
      {"char Left at the start", false, "abc  ", 0, EditKey::Left, {}, 0, FocusMove::Previous, false},
      {"char Left one after the start", false, "abc  ", 1, EditKey::Left, {}, 0, FocusMove::None, false},
      {"num Left one after the start", true, port, 1, EditKey::Left, {}, 0, FocusMove::Previous, false},
      {"num Left at the start", true, port, 0, EditKey::Left, {}, 0, FocusMove::Previous, false},
      {"num Left", true, port, 5, EditKey::Left, {}, 4, FocusMove::None, false},
      {"char Right", false, "abc  ", 2, EditKey::Right, {}, 3, FocusMove::None, false},
      {"char Right at the end", false, "abc  ", 5, EditKey::Right, {}, 5, FocusMove::None, false},
      {"num Right not past ten", true, port, 10, EditKey::Right, {}, 10, FocusMove::None, false},
      {"char Home", false, "abc  ", 4, EditKey::Home, {}, 0, FocusMove::None, false},
      {"char End after the last non-blank", false, "abc  ", 0, EditKey::End, {}, 3, FocusMove::None, false},
      {"char End in a blank text", false, "   ", 2, EditKey::End, {}, 0, FocusMove::None, false},
      {"num End after the last", true, "80"s + Blanks(8), 0, EditKey::End, {}, 10, FocusMove::None, false},
      {"Down", false, "abc", 1, EditKey::Down, {}, 1, FocusMove::Next, false},
      {"Up", true, port, 1, EditKey::Up, {}, 1, FocusMove::Previous, false},
      {"Tab", false, "abc", 1, EditKey::Tab, {}, 1, FocusMove::Next, false},
      {"Shift+Tab", true, port, 1, EditKey::Tab, kShift, 1, FocusMove::Previous, false},
      {"Enter left to the window", false, "abc", 1, EditKey::Enter, {}, 1, FocusMove::None, true},
      {"Esc left to the window", true, port, 1, EditKey::Escape, {}, 1, FocusMove::None, true},
      {"Shift+Left", false, "abc", 1, EditKey::Left, kShift, 1, FocusMove::None, true},
      {"Ctrl+Right", true, port, 1, EditKey::Right, kCtrl, 1, FocusMove::None, true},
      {"Shift+Home", false, "abc", 2, EditKey::Home, kShift, 2, FocusMove::None, true},
      {"Ctrl+End", false, "abc", 1, EditKey::End, kCtrl, 1, FocusMove::None, true},
      {"Shift+Down", false, "abc", 1, EditKey::Down, kShift, 1, FocusMove::None, true},
      {"Ctrl+Up", true, port, 1, EditKey::Up, kCtrl, 1, FocusMove::None, true},
      {"Shift+Insert", false, "abc", 1, EditKey::Insert, kShift, 1, FocusMove::None, true},
      {"Ctrl+Insert", true, port, 1, EditKey::Insert, kCtrl, 1, FocusMove::None, true},
  };
  for (const Case& c : cases) {
    CharacterFieldModel chr = Focused(c.start, 10, c.caret, c.caret);
    NumericFieldModel num = SettledNumeric(0, 0, 0);
    num.PlatformEdited(c.start, c.caret, c.caret);
    // The cast to the base is needed because the two models are different types and the
    // conditional needs a common one.
    kit::EditModel& f = c.numeric ? static_cast<kit::EditModel&>(num) : chr;
    EditAction a = f.Key(c.key, c.mods);
    EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
    EXPECT_EQ(a.caret, c.caretAfter) << c.what;
    EXPECT_EQ(a.focus, c.focus) << c.what;
    EXPECT_EQ(a.passToPlatform, c.passed) << c.what;
    EXPECT_EQ(f.GetText(), c.start) << c.what;
    EXPECT_FALSE(a.write.has_value()) << c.what;
  }
}

TEST(CaretKeys, PlainMoveCollapsesTheSelection) {
  CharacterFieldModel f = Focused("abcdef", 10, 1, 4);
  // A plain Left from the selection 1 to 4 moves the caret from 4 to 3 and drops the anchor onto
  // it.
  f.Key(EditKey::Left);
  EXPECT_EQ(f.Anchor(), 3u);
  EXPECT_EQ(f.Caret(), 3u);
}

TEST(InsertMode, OneSwitchForEveryField) {
  CharacterFieldModel a = Focused("abc", 10, 0, 0);
  CharacterFieldModel b = Focused("xyz", 10, 0, 0);
  // Holds because constructing a and b, like any field, switched insert mode on.
  ASSERT_TRUE(kit::InsertMode());
  a.Key(EditKey::Insert);
  EXPECT_FALSE(kit::InsertMode());
  b.TypeChar('Q');
  // Overwrite mode: Q replaces x, and the text is then filled to ten.
  EXPECT_EQ(b.GetText(), "Qyz"s + Blanks(7));
  b.Key(EditKey::Insert);
  a.TypeChar('Q');
  EXPECT_EQ(a.GetText(), "Qabc"s + Blanks(6));
  kit::SetInsertMode(false);
  ResultsBoxModel box;  // creating any field switches it on
  EXPECT_TRUE(kit::InsertMode());
}

// Each row: the events after the window opened and the field got the focus, then the flags.
TEST(Flags, Table) {
  enum Ev {
    Focus,
    Blur,
    Home,
    End,
    Left,
    Right,
    ShiftLeft,
    CtrlHome,
    Back,
    Del,
    Type5,
    CtrlC,
    CtrlH,
    Paste7,
    PasteBlank,
    Ins,
    Down
  };
  struct Case {
    const char* what;
    std::vector<Ev> events;
    bool fresh, clear;
  };
  // Fresh and ClearOnNextKey are separate flags. Some events end only freshness (Shift+Left,
  // Ctrl+Home), some clear only the flag (Delete, Paste), and End or a typed character clears
  // both. Refocusing makes the field fresh again. A Ctrl character on a fresh field sets the clear
  // flag, but only in insert mode.
  const std::vector<Case> cases = {
      {"just focused", {}, true, true},
      {"End clears both", {End}, false, false},
      {"Home keeps the clear flag", {Home}, false, true},
      {"Left, Right clear both", {Left}, false, false},
      {"Right", {Right}, false, false},
      {"Shift+Left ends freshness only", {ShiftLeft}, false, true},
      {"Ctrl+Home ends freshness only", {CtrlHome}, false, true},
      {"Backspace clears both", {Back}, false, false},
      {"Delete clears the clear flag only", {Del}, true, false},
      {"a typed character clears it after applying", {Type5}, false, false},
      {"fresh again after refocusing", {End, Blur, Focus}, true, false},
      {"refocused, a Ctrl character sets it (insert mode)", {End, Blur, Focus, CtrlC}, false, true},
      {"Ctrl+H is Backspace: stays fresh", {End, Blur, Focus, CtrlH}, true, false},
      {"paste clears it", {Paste7}, true, false},
      {"a blank paste does nothing", {PasteBlank}, true, true},
      {"in overwrite mode a fresh field's character does not set it", {End, Ins, Blur, Focus, CtrlC}, false, false},
      {"Down changes neither", {Down}, true, true},
  };
  for (const Case& c : cases) {
    // Each row starts from a newly opened field, so the rows do not affect one another.
    NumericFieldModel f = OpenedNumeric(1001);
    for (Ev e : c.events) {
      switch (e) {
        case Focus: f.FocusGained(); break;
        case Blur: f.FocusLost(); break;
        case Home: f.Key(EditKey::Home); break;
        case End: f.Key(EditKey::End); break;
        case Left: f.Key(EditKey::Left); break;
        case Right: f.Key(EditKey::Right); break;
        case ShiftLeft: f.Key(EditKey::Left, kShift); break;
        case CtrlHome: f.Key(EditKey::Home, kCtrl); break;
        case Back: f.Key(EditKey::Backspace); break;
        case Del: f.Key(EditKey::Delete); break;
        case Type5: f.TypeChar('5'); break;
        // Ctrl+C is passed on to the platform rather than handled by the model.
        case CtrlC: EXPECT_TRUE(f.CtrlChar('\x03').passToPlatform); break;
        case CtrlH: f.CtrlChar('\b'); break;
        case Paste7: f.Paste("7"); break;
        case PasteBlank: f.Paste(" \t"); break;
        case Ins: f.Key(EditKey::Insert); break;
        case Down: f.Key(EditKey::Down); break;
      }
    }
    EXPECT_EQ(f.Fresh(), c.fresh) << c.what;
    EXPECT_EQ(f.ClearOnNextKey(), c.clear) << c.what;
  }
}

TEST(NumericField, RefocusedFieldIsEmptiedByItsFirstCharacter) {
  NumericFieldModel f = OpenedNumeric(1001);
  f.Key(EditKey::End);
  f.FocusLost();
  f.FocusGained();
  // After refocusing, the field is fresh, and the first typed character still empties it.
  f.TypeChar('7');
  EXPECT_EQ(f.GetText(), "7"s + Blanks(9));

  // A caret key first keeps the text.
  NumericFieldModel g = OpenedNumeric(1001);
  g.Key(EditKey::End);
  g.FocusLost();
  g.FocusGained();
  // Home ends the freshness without setting the clear flag, so the 7 is inserted and the last
  // digit is pushed out.
  g.Key(EditKey::Home);
  g.TypeChar('7');
  EXPECT_EQ(g.GetText(), "7      100");
}

TEST(Mouse, ReleaseInABlankTextPutsTheCaretAtTheStart) {
  struct Case {
    std::string text;
    std::size_t anchor, caret, expectAnchor, expectCaret;
  };
  // A release in a text that is empty or only blanks puts the selection at 0. Otherwise the
  // selection is kept, after clamping.
  const std::vector<Case> cases = {
      {"", 0, 0, 0, 0},     {"   ", 2, 2, 0, 0},  {" \t\r\n", 1, 3, 0, 0},
      {"ab  ", 3, 3, 3, 3}, {"ab  ", 1, 3, 1, 3}, {"ab", 99, 99, 2, 2},  // positions beyond the text are clamped
  };
  for (const Case& c : cases) {
    CharacterFieldModel f = Focused(c.text, 10, 0, 0);
    f.PlatformEdited(c.text, 0, 0);
    EditAction a = f.MouseReleased(c.anchor, c.caret);
    EXPECT_EQ(a.anchor, c.expectAnchor) << '"' << c.text << '"';
    EXPECT_EQ(a.caret, c.expectCaret) << '"' << c.text << '"';
    EXPECT_FALSE(a.write.has_value());
  }
}

// The caret comes where End puts it, so what is typed after coming back goes on after the text
// rather than after the blanks that filled it (where it would be cut off).
TEST(Focus, GainedSelectsNothingAndPutsTheCaretWhereEndDoes) {
  struct Case {
    const char* what;
    bool numeric;
    std::string shown;          // the text when the focus comes
    std::size_t anchor, caret;  // the selection it had before
    std::size_t caretAfter;
    char typed;
    std::string textAfter;
  };
  // FocusGained drops any selection. It puts the caret after the last non-blank of a character
  // field, or before the first digit of a numeric one: "        -5" gives 9, after the minus.
  // Typed characters then land after the text, while a fresh numeric field is still emptied by the
  // character.
  const std::vector<Case> cases = {
      {"untouched command", false, "@S", 0, 0, 2, 'L', "@SL"s + Blanks(20)},
      {"filled command", false, "@SL"s + Blanks(20), 23, 23, 3, 'X', "@SLX"s + Blanks(19)},
      {"a selection is dropped", false, "abc"s + Blanks(20), 1, 2, 3, 'X', "abcX"s + Blanks(19)},
      {"blanks only", false, Blanks(23), 23, 23, 0, 'X', "X"s + Blanks(22)},
      {"empty", false, "", 0, 0, 0, 'X', "X"s + Blanks(22)},
      {"full", false, "abcdefghijklmnopqrstuvw", 0, 0, 23, 'X', "abcdefghijklmnopqrstuvw"},
      {"numeric: on the first digit", true, "      1001", 0, 0, 6, '7', "7"s + Blanks(9)},
      {"numeric: a negative number", true, "        -5", 10, 10, 9, '7', "7"s + Blanks(9)},
  };
  for (const Case& c : cases) {
    CharacterFieldModel chr(23);
    NumericFieldModel num;
    kit::EditModel& f = c.numeric ? static_cast<kit::EditModel&>(num) : chr;
    // The numeric value is taken by reading back the shown text, so that SetText reproduces
    // exactly the text the row shows.
    f.SetText(c.numeric ? FieldValue(kit::NumericReadBack(c.shown)) : FieldValue(c.shown));
    ASSERT_EQ(f.GetText(), c.shown) << c.what;
    f.SelectionChanged(c.anchor, c.caret);
    EditAction a = f.FocusGained();
    EXPECT_EQ(a.anchor, c.caretAfter) << c.what;
    EXPECT_EQ(a.caret, c.caretAfter) << c.what;
    EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
    EXPECT_FALSE(a.text.has_value()) << c.what;
    EXPECT_TRUE(f.Focused()) << c.what;
    f.TypeChar(c.typed);
    EXPECT_EQ(f.GetText(), c.textAfter) << c.what;
  }
}

// In overwrite mode, or for a paste, nothing empties a numeric field first: what comes right after
// the focus goes over the number, not past its tenth character.
TEST(Focus, OverwriteAndPasteRightAfterTheFocusComesReachANumericField) {
  struct Case {
    long long value;
    bool paste;
    std::string input;
    std::string shown;
  };
  // Overwrite starts from the caret on the first digit, so 8080 replaces 1001 and 3 replaces the 5
  // of -5. The paste inserts "80" at position 6, making twelve characters, and the cut to ten
  // leaves "      8010".
  const std::vector<Case> cases = {
      {1001, false, "8080", "      8080"},
      {1, false, "7", "         7"},
      {-5, false, "3", "        -3"},
      {1001, true, "80", "      8010"},  // inserted before the number, which keeps the field's ten
  };
  for (const Case& c : cases) {
    NumericFieldModel f;
    f.SetText(c.value);
    // Been in the field before: End cleared the flag that empties it on the window's first key.
    f.FocusGained();
    f.Key(kit::EditKey::End);
    f.FocusLost();
    kit::SetInsertMode(c.paste);
    f.FocusGained();
    if (c.paste) {
      f.Paste(c.input);
    } else {
      for (char ch : c.input) f.TypeChar(ch);
    }
    EXPECT_EQ(f.GetText(), c.shown) << c.input;
  }
  // Insert mode is shared by all fields, so it is switched back on for the tests that follow.
  kit::SetInsertMode(true);
}

TEST(Focus, LostWritesTheTextAsShown) {
  CharacterFieldModel f(23);
  f.Refresh("127.0.0.1"s);  // untouched: the default address without blanks
  f.FocusGained();
  // Leaving writes even an unchanged text, and sends no text because the control already shows it
  // unfilled.
  EditAction a = f.FocusLost();
  EXPECT_EQ(Text(*a.write), "127.0.0.1");
  EXPECT_FALSE(a.text.has_value());
  EXPECT_FALSE(f.Focused());

  NumericFieldModel port;
  port.Refresh(1001LL);
  port.FocusGained();
  a = port.FocusLost();
  EXPECT_EQ(Number(*a.write), 1001);
  EXPECT_FALSE(a.text.has_value());
}

TEST(PlatformEdits, WriteOnlyWhileFocusedAndChanged) {
  CharacterFieldModel f(10);
  f.Refresh("abc"s);
  // Before the focus comes, a platform edit is taken as the kit's own change and writes nothing.
  EXPECT_FALSE(f.PlatformEdited("xyz", 0, 0).write.has_value());  // the kit's own text change
  f.FocusGained();
  EXPECT_FALSE(f.PlatformEdited("xyz", 1, 1).write.has_value());  // no change
  EditAction a = f.PlatformEdited("xy", 2, 2);                    // a cut, say
  EXPECT_EQ(Text(*a.write), "xy");
  EXPECT_FALSE(a.text.has_value());  // the control already shows it

  NumericFieldModel n;
  n.Refresh(1001LL);
  n.FocusGained();
  // "      01" reads back as 1; on leaving, the text is realigned to the right as "         1".
  a = n.PlatformEdited("      01", 6, 6);
  EXPECT_EQ(Number(*a.write), 1);
  a = n.FocusLost();
  // f keeps "xy": events on n leave the character field untouched.
  EXPECT_EQ(f.GetText(), "xy");
  EXPECT_EQ(n.GetText(), Blanks(9) + "1");
}

TEST(CtrlCharacters, GoToThePlatformWithoutFilling) {
  CharacterFieldModel f = Focused("abc", 10, 3, 3);
  // The control character is passed to the platform, with the text neither changed nor filled.
  EditAction a = f.CtrlChar('\x16');
  EXPECT_TRUE(a.passToPlatform);
  EXPECT_FALSE(a.text.has_value());
  EXPECT_FALSE(a.write.has_value());
  EXPECT_EQ(f.GetText(), "abc");
}

TEST(SetTextGetTextRefresh, ValueStoredWholeTextShownByTheRules) {
  ResultsBoxModel box;
  // SetText writes the value whole, trailing blanks and anything after a zero byte included. It
  // shows the text cut at the zero, and stores no length limit. Refresh trims the shown text and
  // writes nothing.
  EditAction a = box.SetText("Enviou comando: @1r1S   "s);
  EXPECT_EQ(Text(*a.write), "Enviou comando: @1r1S   ");
  EXPECT_EQ(box.GetText(), "Enviou comando: @1r1S   ");
  a = box.Refresh("Enviou comando: @1r1S   "s);
  EXPECT_EQ(box.GetText(), "Enviou comando: @1r1S");
  EXPECT_FALSE(a.write.has_value());

  a = box.SetText("before\0after"s);
  EXPECT_EQ(Text(*a.write), "before\0after"s);
  EXPECT_EQ(box.GetText(), "before");
  box.Refresh(*a.write);
  EXPECT_EQ(box.GetText(), "before");

  std::string huge(100000, 'x');
  box.SetText(huge);
  EXPECT_EQ(box.GetText(), huge);  // no length limit

  NumericFieldModel n;
  // Eleven digits are shown whole and written unchanged, even though the field is ten wide.
  a = n.SetText(12345678901LL);
  EXPECT_EQ(n.GetText(), "12345678901");
  EXPECT_EQ(Number(*a.write), 12345678901LL);

  CharacterFieldModel c(10);
  // SetText does not apply the maximum length, and it puts the caret at 0.
  c.SetText("long text beyond ten"s);
  EXPECT_EQ(c.GetText(), "long text beyond ten");
  EXPECT_EQ(c.Caret(), 0u);
}

TEST(ResultsBox, TakesNoInput) {
  ResultsBoxModel box;
  box.SetText("Enviou comando: @1r1S\r\nTempo Total: 00:00:00"s);
  box.FocusGained();
  const std::string text = box.GetText();
  // Every editing event, including Backspace as a Ctrl character, is refused outright: nothing is
  // shown, written, passed on or moved.
  std::vector<EditAction> actions = {
      box.TypeChar('x'),   box.Key(EditKey::Backspace), box.Key(EditKey::Delete), box.Key(EditKey::Delete, kShift),
      box.Paste("pasted"), box.CtrlChar('\x18'),        box.CtrlChar('\x16'),     box.CtrlChar('\x1a'),
      box.CtrlChar('\b'),
  };
  for (const EditAction& a : actions) {
    EXPECT_FALSE(a.text.has_value());
    EXPECT_FALSE(a.write.has_value());
    EXPECT_FALSE(a.passToPlatform);
    EXPECT_EQ(a.focus, FocusMove::None);
  }
  EXPECT_EQ(box.GetText(), text);
  EXPECT_TRUE(box.CtrlChar('\x03').passToPlatform);  // copy
}

TEST(ResultsBox, Keys) {
  struct Case {
    EditKey key;
    kit::KeyModifiers mods;
    FocusMove focus;
    bool passed;
  };
  // Tab and Enter move the focus; Escape, caret keys with or without modifiers, and Insert go to
  // the platform.
  const std::vector<Case> cases = {
      {EditKey::Tab, {}, FocusMove::Next, false},   {EditKey::Tab, kShift, FocusMove::Previous, false},
      {EditKey::Enter, {}, FocusMove::Next, false}, {EditKey::Escape, {}, FocusMove::None, true},
      {EditKey::Left, {}, FocusMove::None, true},   {EditKey::Down, kShift, FocusMove::None, true},
      {EditKey::End, kCtrl, FocusMove::None, true}, {EditKey::Insert, {}, FocusMove::None, true},
  };
  for (const Case& c : cases) {
    ResultsBoxModel box;
    box.SetText("a\r\nb"s);
    box.FocusGained();
    EditAction a = box.Key(c.key, c.mods);
    EXPECT_EQ(a.focus, c.focus) << static_cast<int>(c.key);
    EXPECT_EQ(a.passToPlatform, c.passed) << static_cast<int>(c.key);
    EXPECT_FALSE(a.text.has_value());
  }
  ResultsBoxModel box;
  box.Key(EditKey::Insert);
  // Insert is passed to the platform without toggling the shared mode.
  EXPECT_TRUE(kit::InsertMode());  // insert mode belongs to the single-line fields
}

TEST(ResultsBox, FocusPutsTheCaretAtTheStartAndLeavingWritesTheShownText) {
  ResultsBoxModel box;
  box.SetText("line one   \0hidden"s);
  box.SelectionChanged(2, 7);
  // The earlier selection is dropped and the caret goes to the start.
  EditAction a = box.FocusGained();
  EXPECT_EQ(a.anchor, 0u);
  EXPECT_EQ(a.caret, 0u);
  a = box.FocusLost();
  // Leaving writes the text cut at the zero byte, but keeps its trailing blanks.
  EXPECT_EQ(Text(*a.write), "line one   ");
  // A platform edit of the read-only box writes nothing.
  EXPECT_FALSE(box.PlatformEdited("other", 0, 0).write.has_value());
}

TEST(ResultsBox, TheWheelScrollsOneLinePerNotchOfGatheredDelta) {
  struct Case {
    const char* turn;
    std::vector<int> deltas;
    std::vector<int> lines;  // per message, positive downwards
  };
  // Deltas accumulate, and each whole 120 gives one line; a positive delta scrolls up. For
  // example, 50+50+50 = 150 gives -1 with 30 left over, and 30+90 = 120 gives -1 again. Reversing
  // direction discards what was left over, so counting starts again from the new delta.
  const std::vector<Case> cases = {
      {"one notch away: up", {120}, {-1}},
      {"one notch towards: down", {-120}, {1}},
      {"a fast turn", {240, -360}, {-2, 3}},
      {"high resolution", {-30, -30, -30, -30, -30}, {0, 0, 0, 1, 0}},
      {"uneven steps", {50, 50, 50, 90}, {0, 0, -1, -1}},
      {"a notch and a half, then half", {-180, -60}, {1, 1}},
      {"turned back, the other way counts from nothing", {90, -90, -30}, {0, 0, 1}},
      {"turned back drops the rest", {-90, 30, 90}, {0, 0, -1}},
      {"no delta", {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    ResultsBoxModel box;
    std::vector<int> lines;
    for (int d : c.deltas) lines.push_back(box.WheelLines(d));
    EXPECT_EQ(lines, c.lines) << c.turn;
  }
  CharacterFieldModel field(10);
  // Only the results box turns wheel deltas into lines; a character field gives 0.
  EXPECT_EQ(field.WheelLines(-120), 0);  // only the results box scrolls by itself
}
