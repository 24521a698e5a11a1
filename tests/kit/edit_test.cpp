// The edit fields under Wine with real input, in edit_demo: the main window's five fields at their
// real geometry and fonts and one button whose action shows the bound values as the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/kit/demo.h"

namespace {

enum : int { kIp = 34000, kPorta, kRele, kEnvia, kRetorno, kLer };
const std::string kTitle = "Edit demo";

struct EditDemo {
  drv::Process process;
  HWND main = nullptr;
  HWND control(int id) const { return drv::ChildById(main, id); }
  std::string text(int id) const { return drv::Text(control(id)); }
  bool focused(int id) const { return drv::WaitFocus(control(id)); }

  // Clicks the button (which takes the focus first) and returns the state its action shows.
  std::string Press() const {
    drv::Click(control(kLer));
    if (!drv::WaitUntil([&] { return drv::Text(main).rfind("ip=", 0) == 0; })) {
      drv::Fail("the button's action did not show the bound values");
      return "";
    }
    return drv::Text(main);
  }
};

EditDemo Start(const std::string& args = "") {
  EditDemo d{drv::Process::Launch("edit_demo.exe", args)};
  d.main = drv::WaitWindow(d.process.pid(), kTitle, "#32770");
  if (d.main) drv::Activate(d.main);
  return d;
}

// The field "key=" of the demo's title: a bracketed text whole, a number up to the next "|".
std::string Field(const std::string& state, const std::string& key) {
  std::size_t at = state.find(key + "=");
  if (at == std::string::npos) return "<missing " + key + ">";
  at += key.size() + 1;
  std::size_t end = state[at] == '[' ? state.find("]|", at) : state.find('|', at);
  if (end == std::string::npos) end = state.size() - (state[at] == '[' ? 1 : 0);
  return state.substr(at, end - at + (state[at] == '[' ? 1 : 0));
}

// The maximum length of the address and command fields: (100 - w) / w, minus 1, at least 10, for a
// blank of w pixels in the window font.
int MaxLength() {
  int w = demo::TextExtent(" ", -13).cx;
  EXPECT_GT(w, 0);
  if (w <= 0) return 10;
  return std::max(10, (100 - w) / w - 1);
}

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

void SetClipboard(const std::string& text) {
  ASSERT_TRUE(drv::WaitUntil([] { return OpenClipboard(nullptr) != FALSE; }));
  EmptyClipboard();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* p = static_cast<char*>(GlobalLock(data));
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = '\0';
  GlobalUnlock(data);
  SetClipboardData(CF_TEXT, data);
  CloseClipboard();
}

// Empties the focused single-line field through the deletion rule.
void Empty() {
  drv::Tap(VK_HOME);
  drv::Chord({VK_SHIFT, VK_END});
  drv::Tap(VK_DELETE);
}

TEST(Edit, TypingFillsTheAddressToItsMaximumLengthAndTheFullFieldMovesTheFocusOn) {
  const int max = MaxLength();
  RecordProperty("max_length", max);
  EditDemo d = Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(d.focused(kIp));
  EXPECT_EQ(d.text(kIp), "127.0.0.1");
  Empty();
  ASSERT_TRUE(drv::WaitText(d.control(kIp), ""));

  drv::Type("x");
  EXPECT_TRUE(drv::WaitText(d.control(kIp), "x" + Blanks(max - 1)));
  drv::Type(std::string(max - 2, 'y'));
  EXPECT_TRUE(drv::WaitText(d.control(kIp), "x" + std::string(max - 2, 'y') + " "));
  drv::Settle(d.main);
  EXPECT_EQ(drv::FocusOf(d.main), d.control(kIp)) << "one character short of full";
  drv::Type("z");
  std::string full = "x" + std::string(max - 2, 'y') + "z";
  EXPECT_TRUE(drv::WaitText(d.control(kIp), full));
  EXPECT_TRUE(d.focused(kPorta)) << "the full field moves the focus on";

  // A character typed at the end of the full field is dropped, and the focus moves on again.
  drv::Tap(VK_UP);
  ASSERT_TRUE(d.focused(kIp));
  drv::Tap(VK_END);
  drv::Type("q");
  EXPECT_TRUE(d.focused(kPorta));
  EXPECT_EQ(d.text(kIp), full);
}

TEST(Edit, TheActionReceivesTheTypedTextsWithTheirBlanksAndUntouchedNumbers) {
  const int max = MaxLength();
  EditDemo d = Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(d.focused(kIp));
  drv::Type("7");  // the caret stands at the end after the focus came
  ASSERT_TRUE(drv::WaitText(d.control(kIp), "127.0.0.17" + Blanks(max - 10)));
  drv::Type("\t\t\t");
  ASSERT_TRUE(d.focused(kEnvia));
  drv::Type("L");
  ASSERT_TRUE(drv::WaitText(d.control(kEnvia), "@SL" + Blanks(max - 3)));
  drv::Tap(VK_BACK);
  ASSERT_TRUE(drv::WaitText(d.control(kEnvia), "@S" + Blanks(max - 3)));
  drv::Type("D");
  ASSERT_TRUE(drv::WaitText(d.control(kEnvia), "@SD" + Blanks(max - 3)));

  std::string state = d.Press();
  EXPECT_EQ(Field(state, "ip"), "[127.0.0.17" + Blanks(max - 10) + "]");
  EXPECT_EQ(Field(state, "envia"), "[@SD" + Blanks(max - 3) + "]");
  EXPECT_EQ(Field(state, "porta"), "1001");
  EXPECT_EQ(Field(state, "rele"), "1");
  EXPECT_EQ(d.text(kPorta), "      1001");
  EXPECT_EQ(d.text(kRele), "         1");
}

// Coming back to a filled field by any key that moves the focus on, what is typed or pasted goes
// on after the text, not after the blanks that filled it.
TEST(Edit, TypingGoesOnAfterTheFocusComesBackByTheKeyboard) {
  using Keys = void (*)();
  struct Case {
    const char* how;
    int field;
    Keys leave, back;
    bool paste;  // the next input is Ctrl+V of "X" instead of the key X
  };
  const Keys up = [] { drv::Tap(VK_UP); };
  const Keys down = [] { drv::Tap(VK_DOWN); };
  const Case cases[] = {
      {"Shift+Tab", kEnvia, [] { drv::Tap(VK_TAB); },
       [] {
         drv::Chord({VK_SHIFT, VK_TAB});
       },
       false},
      {"Tab", kEnvia, up, [] { drv::Tap(VK_TAB); }, false},
      {"Enter", kEnvia, up, [] { drv::Tap(VK_RETURN); }, false},
      {"Down", kEnvia, up, down, false},
      {"Up", kIp, down, up, false},
      {"Left from the start of the port", kIp, down,
       [] {
         drv::Tap(VK_HOME);
         drv::Tap(VK_LEFT);
       },
       false},
      {"Tab, then a paste", kEnvia, up, [] { drv::Tap(VK_TAB); }, true},
  };
  const int max = MaxLength();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EditDemo d = Start();
    ASSERT_TRUE(d.main);
    ASSERT_TRUE(d.focused(kIp));
    if (c.field == kEnvia) drv::Type("\t\t\t");
    ASSERT_TRUE(d.focused(c.field));
    const std::string start = c.field == kEnvia ? "@SL" : "127.0.0.1x";
    drv::Type(c.field == kEnvia ? "L" : "x");
    ASSERT_TRUE(drv::WaitText(d.control(c.field), start + Blanks(max - static_cast<int>(start.size()))));
    c.leave();
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::FocusOf(d.main) != d.control(c.field); }));
    c.back();
    ASSERT_TRUE(d.focused(c.field));
    if (c.paste) {
      SetClipboard("X");
      drv::Chord({VK_CONTROL, 'V'});
    } else {
      drv::Type("X");
    }
    EXPECT_TRUE(drv::WaitText(d.control(c.field), start + "X" + Blanks(max - static_cast<int>(start.size()) - 1)))
        << "shows \"" << d.text(c.field) << "\"";
  }
}

// In overwrite mode a numeric field that the keyboard comes back to types over its number.
TEST(Edit, OverwriteModeTypesOverTheNumberWhenTheFocusComesBack) {
  struct Case {
    int field;
    const char* tabs;  // from the address field
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {kPorta, "\t", "8080", "      8080"},
      {kRele, "\t\t", "7", "         7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditDemo d = Start();
    ASSERT_TRUE(d.main);
    ASSERT_TRUE(d.focused(kIp));
    drv::Type(c.tabs);
    ASSERT_TRUE(d.focused(c.field));
    // End clears the flag that empties a numeric field on the window's first key; then out and back.
    drv::Tap(VK_END);
    drv::Chord({VK_SHIFT, VK_TAB});
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::FocusOf(d.main) != d.control(c.field); }));
    drv::Tap(VK_INSERT);
    drv::Tap(VK_TAB);
    ASSERT_TRUE(d.focused(c.field));
    drv::Type(c.typed);
    EXPECT_TRUE(drv::WaitText(d.control(c.field), c.shown)) << "shows \"" << d.text(c.field) << "\"";
  }
}

TEST(Edit, NumericFieldsTakeDigitsAndALeadingMinusAndReformatOnLeaving) {
  struct Case {
    int field;
    const char* typed;
    const char* whileTyping;
    const char* afterLeaving;
    const char* value;
  };
  const Case cases[] = {
      {kPorta, "80", "80        ", "        80", "80"},  // the first key empties the field
      {kPorta, "-5", "-5        ", "        -5", "-5"},
      {kPorta, "12345678901", "1234567890", "1234567890", "1234567890"},  // an eleventh is refused
      {kRele, "a.,+ -", "         1", "         1", "1"},                 // refused; "-" no longer at the start
      {kRele, "4x.2", "42        ", "        42", "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EditDemo d = Start();
    ASSERT_TRUE(d.main);
    ASSERT_TRUE(d.focused(kIp));
    drv::Type(c.field == kPorta ? "\t" : "\t\t");
    ASSERT_TRUE(d.focused(c.field));
    drv::Type(c.typed);
    drv::Settle(d.main);
    EXPECT_EQ(d.text(c.field), c.whileTyping);
    std::string state = d.Press();
    EXPECT_EQ(d.text(c.field), c.afterLeaving);
    EXPECT_EQ(Field(state, c.field == kPorta ? "porta" : "rele"), c.value);
  }
}

TEST(Edit, PasteTypesTheClipboardAfterTheSelectionAndFillsOnce) {
  const int max = MaxLength();
  EditDemo d = Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(d.focused(kIp));

  // The whole address selected: the paste goes after it, the selection stays in the text.
  SetClipboard("abc");
  drv::Tap(VK_HOME);
  drv::Chord({VK_SHIFT, VK_END});
  drv::Chord({VK_CONTROL, 'V'});
  std::string both = "127.0.0.1abc";
  EXPECT_TRUE(drv::WaitText(d.control(kIp), both + Blanks(max - static_cast<int>(both.size()))));
  drv::Settle(d.main);
  EXPECT_EQ(drv::FocusOf(d.main), d.control(kIp));

  // Longer than the field: cut to the maximum length, the focus moves on once, after the paste.
  Empty();
  ASSERT_TRUE(drv::WaitText(d.control(kIp), ""));
  SetClipboard(std::string(max + 5, 'p'));
  drv::Chord({VK_SHIFT, VK_INSERT});
  EXPECT_TRUE(drv::WaitText(d.control(kIp), std::string(max, 'p')));
  EXPECT_TRUE(d.focused(kPorta));

  // Into a numeric field: only what its typing accepts, from the caret.
  SetClipboard("9a8");
  drv::Tap(VK_HOME);
  drv::Chord({VK_CONTROL, 'V'});
  EXPECT_TRUE(drv::WaitText(d.control(kPorta), "98      10"));
  std::string state = d.Press();
  EXPECT_EQ(Field(state, "ip"), "[" + std::string(max, 'p') + "]");
  EXPECT_EQ(Field(state, "porta"), "9810");
}

// The platform's edit control pastes with each of these keys; every one goes by the paste rule.
TEST(Edit, EveryPasteKeyFollowsThePasteRule) {
  struct Case {
    const char* keys;
    void (*paste)();
  };
  const Case cases[] = {
      {"Ctrl+V",
       [] {
         drv::Chord({VK_CONTROL, 'V'});
       }},
      {"Shift+Insert",
       [] {
         drv::Chord({VK_SHIFT, VK_INSERT});
       }},
      {"Ctrl+Shift+Insert",
       [] {
         drv::Chord({VK_CONTROL, VK_SHIFT, VK_INSERT});
       }},
  };
  const int max = MaxLength();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EditDemo d = Start();
    ASSERT_TRUE(d.main);
    ASSERT_TRUE(d.focused(kIp));
    // After the selected address, filled with blanks.
    SetClipboard("abc");
    drv::Tap(VK_HOME);
    drv::Chord({VK_SHIFT, VK_END});
    c.paste();
    const std::string both = "127.0.0.1abc";
    EXPECT_TRUE(drv::WaitText(d.control(kIp), both + Blanks(max - static_cast<int>(both.size()))))
        << "shows \"" << d.text(kIp) << "\"";
    // Into a numeric field only what its typing accepts.
    drv::Tap(VK_TAB);
    ASSERT_TRUE(d.focused(kPorta));
    SetClipboard("9a8");
    drv::Tap(VK_HOME);
    c.paste();
    EXPECT_TRUE(drv::WaitText(d.control(kPorta), "98      10")) << "shows \"" << d.text(kPorta) << "\"";
  }
}

TEST(Edit, SetTextKeepsTheValueWhileTheBoxShowsUpToTheZeroByteAndRefreshDropsTrailingBlanks) {
  struct Case {
    const char* args;
    const char* shown;
    const char* value;
  };
  const Case cases[] = {
      {"--set \"Enviou comando: @1r1S   \" --refresh", "Enviou comando: @1r1S", "Enviou comando: @1r1S   "},
      {"--set \"Enviou comando: @1r1S   \"", "Enviou comando: @1r1S   ", "Enviou comando: @1r1S   "},
      {"--set \"abc\\0def \"", "abc", "abc\\0def "},
      {"--set \"Retorno: 1\\r\\nTempo Total: 00:00:00  \" --refresh", "Retorno: 1\r\nTempo Total: 00:00:00",
       "Retorno: 1\\r\\nTempo Total: 00:00:00  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EditDemo d = Start(c.args);
    ASSERT_TRUE(d.main);
    std::string state = d.Press();
    EXPECT_TRUE(drv::WaitText(d.control(kRetorno), c.shown));
    std::string get = "[";
    for (char ch : std::string(c.shown)) get += ch == '\r' ? "\\r" : ch == '\n' ? "\\n" : std::string(1, ch);
    get += "]";
    EXPECT_EQ(Field(state, "get"), get);
    EXPECT_EQ(Field(state, "retorno"), std::string("[").append(c.value).append("]"));
  }
}

TEST(Edit, TheResultsBoxRefusesEditingAndTabAndEnterMoveOn) {
  EditDemo d = Start("--set \"texto fixo\" --refresh");
  ASSERT_TRUE(d.main);
  d.Press();
  HWND box = d.control(kRetorno);
  ASSERT_TRUE(drv::WaitText(box, "texto fixo"));
  drv::Click(box);
  ASSERT_TRUE(d.focused(kRetorno));
  SetClipboard("colado");
  drv::Type("xyz");
  drv::Tap(VK_BACK);
  drv::Tap(VK_DELETE);
  drv::Chord({VK_CONTROL, 'V'});
  drv::Chord({VK_SHIFT, VK_INSERT});
  drv::Tap(VK_HOME);
  drv::Chord({VK_SHIFT, VK_END});
  drv::Chord({VK_CONTROL, 'X'});
  drv::Tap(VK_DELETE);
  drv::Settle(d.main);
  EXPECT_EQ(drv::Text(box), "texto fixo");
  EXPECT_EQ(drv::FocusOf(d.main), box);

  drv::Tap(VK_TAB);
  EXPECT_TRUE(d.focused(kLer));
  drv::Chord({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(d.focused(kRetorno));
  drv::Tap(VK_RETURN);
  EXPECT_TRUE(d.focused(kLer)) << "Enter moves on and inserts no line";
  EXPECT_EQ(drv::Text(box), "texto fixo");
}

TEST(Edit, KeysMoveTheFocusAndInsertSwitchesEveryField) {
  EditDemo d = Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(d.focused(kIp));
  drv::Tap(VK_DOWN);
  ASSERT_TRUE(d.focused(kPorta));
  drv::Tap(VK_UP);
  ASSERT_TRUE(d.focused(kIp));
  drv::Tap(VK_LEFT);  // the caret came at the end: it moves, the focus stays
  drv::Settle(d.main);
  EXPECT_EQ(drv::FocusOf(d.main), d.control(kIp));
  drv::Tap(VK_HOME);
  drv::Tap(VK_LEFT);  // at the start: to the previous control, the last one of the tab order
  EXPECT_TRUE(d.focused(kLer));
  drv::Chord({VK_SHIFT, VK_TAB});
  ASSERT_TRUE(d.focused(kRetorno));
  drv::Type("\t\t\t\t");  // the button, then round to the address, the port, the relay
  ASSERT_TRUE(d.focused(kRele));
  drv::Tap(VK_HOME);
  drv::Tap(VK_RIGHT);
  drv::Tap(VK_LEFT);  // one position after the start of a numeric field: to the previous control
  EXPECT_TRUE(d.focused(kPorta));

  // Overwrite mode switched in the port field holds in the command field.
  drv::Tap(VK_INSERT);
  drv::Tap(VK_DOWN);
  drv::Tap(VK_DOWN);
  ASSERT_TRUE(d.focused(kEnvia));
  drv::Tap(VK_HOME);
  drv::Type("X");
  EXPECT_TRUE(drv::WaitText(d.control(kEnvia), "XS" + Blanks(MaxLength() - 2)));
}

TEST(Edit, ReleasingTheMouseInABlankFieldPutsTheCaretAtTheStart) {
  const int max = MaxLength();
  EditDemo d = Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(d.focused(kIp));
  Empty();
  drv::Type("x");
  drv::Tap(VK_HOME);
  drv::Tap(VK_DELETE);
  ASSERT_TRUE(drv::WaitText(d.control(kIp), Blanks(max - 1)));
  drv::Click(d.control(kEnvia));
  ASSERT_TRUE(d.focused(kEnvia));
  RECT r = drv::WindowRect(d.control(kIp));
  drv::ClickAt({r.right - 8, (r.top + r.bottom) / 2});  // among the blanks, well right of the start
  ASSERT_TRUE(d.focused(kIp));
  drv::Type("a");
  EXPECT_TRUE(drv::WaitText(d.control(kIp), "a" + Blanks(max - 1)));
}

// One line of its own per notch, a notch being 120 of the wheel's delta however many messages
// bring it: a high-resolution wheel sends 30 at a time, a fast turn 240 in one message.
TEST(Edit, AWheelStepScrollsTheResultsBoxOneLineMoreThanThePlatformDoes) {
  std::string lines;
  for (int i = 1; i <= 40; ++i) lines += "linha " + std::to_string(i) + (i < 40 ? "\\r\\n" : "");
  EditDemo d = Start("--set \"" + lines + "\" --refresh");
  ASSERT_TRUE(d.main);
  d.Press();
  HWND box = d.control(kRetorno);
  drv::Click(box);
  ASSERT_TRUE(d.focused(kRetorno));
  UINT platformLines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &platformLines, 0);
  const int perNotch = 1 + static_cast<int>(platformLines);
  auto first = [&] { return static_cast<int>(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0)); };
  ASSERT_EQ(first(), 0);
  auto wheel = [](int delta) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_WHEEL;
    input.mi.mouseData = static_cast<DWORD>(delta);
    SendInput(1, &input, sizeof input);
  };
  struct Case {
    const char* turn;
    int delta, messages;
    int firstAfter;  // in notches from the top
  };
  // Negative: towards the operator, down.
  const Case cases[] = {
      {"one notch down", -WHEEL_DELTA, 1, 1},
      {"one notch up", WHEEL_DELTA, 1, 0},
      {"two notches down in one message", -2 * WHEEL_DELTA, 1, 2},
      {"one notch down in four messages", -WHEEL_DELTA / 4, 4, 3},
      {"one notch up in four messages", WHEEL_DELTA / 4, 4, 2},
      {"two notches up in one message", 2 * WHEEL_DELTA, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turn);
    for (int i = 0; i < c.messages; ++i) wheel(c.delta);
    drv::Settle(d.main);
    EXPECT_TRUE(drv::WaitUntil([&] { return first() == c.firstAfter * perNotch; }, 1000))
        << "first visible line " << first() << ", expected " << c.firstAfter * perNotch << "; the platform scrolls "
        << platformLines;
  }
}

// Selecting and scrolling in the results box are the platform's: input the box refuses afterwards
// leaves the selection and the scroll position as the platform made them. (Ctrl+A selects the
// whole text only in the common controls' edit, which the console has and this demo has not:
// tests/ui has that case.)
TEST(Edit, TheResultsBoxKeepsThePlatformsSelection) {
  std::string lines;
  for (int i = 1; i <= 40; ++i) lines += "linha " + std::to_string(i) + (i < 40 ? "\\r\\n" : "");
  EditDemo d = Start("--set \"" + lines + "\" --refresh");
  ASSERT_TRUE(d.main);
  d.Press();
  HWND box = d.control(kRetorno);
  const std::size_t length = drv::Text(box).size();
  ASSERT_GT(length, 200u);
  // Start and end of the selection, and the first visible line.
  auto state = [&] {
    DWORD sel = static_cast<DWORD>(SendMessageA(box, EM_GETSEL, 0, 0));
    return std::vector<int>{LOWORD(sel), HIWORD(sel),
                            static_cast<int>(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0))};
  };
  struct Case {
    const char* keys;
    void (*select)();
  };
  const Case cases[] = {
      {"Page Down", [] { drv::Tap(VK_NEXT); }},
      {"Page Down, Page Up",
       [] {
         drv::Tap(VK_NEXT);
         drv::Tap(VK_NEXT);
         drv::Tap(VK_PRIOR);
       }},
      {"Shift+Page Down",
       [] {
         drv::Chord({VK_SHIFT, VK_NEXT});
       }},
      {"Shift+Down",
       [] {
         drv::Chord({VK_SHIFT, VK_DOWN});
         drv::Chord({VK_SHIFT, VK_DOWN});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    drv::Click(d.control(kIp));
    ASSERT_TRUE(d.focused(kIp));
    drv::Click(box);
    ASSERT_TRUE(d.focused(kRetorno));
    drv::Settle(d.main);
    const std::vector<int> before = state();
    c.select();
    drv::Settle(d.main);
    const std::vector<int> selected = state();
    EXPECT_NE(selected, before) << "the keys changed neither the selection nor the scroll position";
    drv::Type("x");
    drv::Tap(VK_BACK);
    drv::Tap(VK_DELETE);
    drv::Settle(d.main);
    const std::vector<int> after = state();
    EXPECT_EQ(after, selected) << "selection " << after[0] << "-" << after[1] << ", first line " << after[2]
                               << "; the platform made " << selected[0] << "-" << selected[1] << ", line "
                               << selected[2];
    EXPECT_EQ(drv::Text(box).size(), length);
  }
}

TEST(Edit, TheEditMenusPasteFollowsThePasteRule) {
  const int max = MaxLength();
  EditDemo d = Start();
  ASSERT_TRUE(d.main);
  ASSERT_TRUE(d.focused(kIp));
  SetClipboard("abc");
  drv::Chord({VK_SHIFT, VK_F10});
  HWND menu = nullptr;
  ASSERT_TRUE(drv::WaitUntil([&] { return (menu = FindWindowA("#32768", nullptr)) && IsWindowVisible(menu); }));
  drv::Type("p");
  std::string pasted = "127.0.0.1abc";
  EXPECT_TRUE(drv::WaitText(d.control(kIp), pasted + Blanks(max - static_cast<int>(pasted.size()))));
}

// Pixels of `r` (screen coordinates) that differ from `colour`, read from the desktop.
int Foreign(const RECT& r, COLORREF colour) {
  int n = 0;
  for (LONG y = r.top; y < r.bottom; y += 2)
    for (LONG x = r.left; x < r.right; x += 2)
      if (drv::Pixel({x, y}) != colour) ++n;
  return n;
}

TEST(Edit, RefreshPaintsTheBoxBeforeTheActionBlocks) {
  EditDemo d = Start("--set \"WWWWWWWW\" --refresh --block 3000");
  ASSERT_TRUE(d.main);
  HWND box = d.control(kRetorno);
  RECT client = drv::ClientRectScreen(box);
  RECT line{client.left + 1, client.top + 1, client.left + 60, client.top + 12};
  const COLORREF background = GetSysColor(COLOR_BTNHIGHLIGHT);
  ASSERT_TRUE(drv::WaitUntil([&] { return Foreign(line, background) == 0; })) << "the empty box is not all background";
  drv::Click(d.control(kLer));
  EXPECT_TRUE(drv::WaitUntil([&] { return Foreign(line, background) > 0; }, 2500))
      << "the text did not reach the screen during the block";
  drv::Screenshot("refresh-before-block");
  EXPECT_TRUE(drv::WaitUntil([&] { return drv::Text(d.main).rfind("ip=", 0) == 0; }, 8000));
}

// Under Wine the button-highlight and window colours are both white; a disabled field would
// show the platform's button face.
TEST(Edit, FieldsArePaintedOnTheButtonHighlightColourAlsoWhenDisabled) {
  EditDemo d = Start("--disable-port");
  ASSERT_TRUE(d.main);
  d.Press();
  ASSERT_FALSE(drv::Enabled(d.control(kPorta)));
  const COLORREF background = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int id : {kIp, kPorta, kRele, kEnvia, kRetorno}) {
    SCOPED_TRACE(id);
    RECT c = drv::ClientRectScreen(d.control(id));
    // Left of the right-aligned numbers, right of the left-aligned texts: no glyph there.
    POINT p = id == kPorta || id == kRele ? POINT{c.left + 3, c.top + 3} : POINT{c.right - 20, c.top + 3};
    EXPECT_TRUE(drv::WaitUntil([&] { return drv::Pixel(p) == background; }));
  }
}

}  // namespace
