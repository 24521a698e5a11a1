// The UI driver against driver_target, a plain Win32 window: every helper with real input under Wine.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "driver/driver.h"
#include "programs/driver_target.h"

namespace {

namespace t = driver_target;

// Each test gets its own driver_target process, its main window and edit, and an activated window;
// app is killed by the Process destructor when the fixture goes away, so no instance outlives its
// test.
class Driver : public ::testing::Test {
 protected:
  // The steps run in order and each ASSERT ends SetUp at the first miss, so a test body never runs
  // against a missing process or window; Activate comes last because typed keys go only to the
  // foreground window.
  void SetUp() override {
    app = drv::Process::Launch("driver_target");
    ASSERT_NE(app.pid(), 0u);
    main = drv::WaitWindow(app.pid(), t::kTitle, t::kClass);
    ASSERT_NE(main, nullptr);
    edit = drv::ChildById(main, t::kEdit);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(drv::Activate(main));
  }

  // Searches the main window's descendants at any depth; nullptr when no control has that id.
  HWND item(int id) { return drv::ChildById(main, id); }

  // Clicks into the edit (which activates the window and focuses it) and types there.
  void TypeIntoEdit(const std::string& s) {
    // The click's focus change is waited for before typing so the first keys do not land
    // elsewhere; Settle afterwards is needed because Type does not wait after its last character.
    drv::Click(edit);
    ASSERT_TRUE(drv::WaitFocus(edit));
    drv::Type(s);
    drv::Settle(edit);
  }

  // A hung target makes SendMessageTimeoutA fail after 5000 ms, which becomes a non-fatal EXPECT
  // failure, and result then stays 0.
  LRESULT send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutA(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &result));
    return static_cast<LRESULT>(result);
  }

  drv::Process app;
  HWND main = nullptr;
  HWND edit = nullptr;
};

TEST_F(Driver, FindsTheProgramWindowAndItsControls) {
  EXPECT_EQ(drv::ClassName(main), t::kClass);
  EXPECT_EQ(drv::Text(main), t::kTitle);
  EXPECT_TRUE(drv::Visible(main));
  EXPECT_TRUE(drv::Enabled(main));
  EXPECT_EQ(drv::FindTopWindow(app.pid(), t::kTitle), main);
  // An empty title matches any title, so this finds the one visible top-level window the process
  // has.
  EXPECT_EQ(drv::FindTopWindow(app.pid(), ""), main);
  EXPECT_EQ(drv::FindTopWindow(app.pid(), t::kTitle, "#32770"), nullptr);
  // Titles compare whole, so a prefix of the real title matches nothing.
  EXPECT_EQ(drv::FindTopWindow(app.pid(), "Driver"), nullptr);
  std::vector<HWND> tops = drv::TopWindows(app.pid());
  EXPECT_EQ(tops, std::vector<HWND>{main});

  EXPECT_EQ(drv::ClassName(edit), "Edit");
  EXPECT_EQ(drv::Text(item(t::kNotice)), "Aviso");
  EXPECT_EQ(drv::Text(item(t::kCountLabel)), "cliques: 0");
  EXPECT_EQ(drv::ChildById(main, 999), nullptr);
  // Children walks every level, so this counts all the target's descendant windows, not just
  // direct children.
  EXPECT_EQ(drv::Children(main).size(), 10u);
  EXPECT_EQ(drv::Owner(main), nullptr);

  RECT client = drv::ClientRectScreen(main);
  RECT frame = drv::WindowRect(main);
  EXPECT_EQ(client.right - client.left, t::kClientWidth);
  EXPECT_EQ(client.bottom - client.top, t::kClientHeight);
  EXPECT_GE(client.left, frame.left);
  EXPECT_GT(client.top, frame.top);  // below the caption
  EXPECT_LE(client.right, frame.right);
  EXPECT_LE(client.bottom, frame.bottom);
  RECT e = drv::WindowRect(edit);
  // The edit sits at offset 10,10 from the client origin, which checks that ClientRectScreen maps
  // the client area to screen coordinates.
  EXPECT_EQ(e.left - client.left, 10);
  EXPECT_EQ(e.top - client.top, 10);
  POINT c = drv::Center(edit);
  // Integer midpoint of the window rectangle: left 100 and right 251 give 175.
  EXPECT_EQ(c.x, (e.left + e.right) / 2);
  EXPECT_EQ(c.y, (e.top + e.bottom) / 2);

  // Activate in SetUp drained the thread's activation handling, so by now the focus has already
  // reached the edit.
  EXPECT_EQ(drv::Foreground(), main);
  EXPECT_EQ(drv::ActiveOf(edit), main);
  EXPECT_EQ(drv::FocusOf(main), edit);
}

TEST_F(Driver, TypesCharactersAndReadsThemBack) {
  const std::vector<std::string> cases = {
      "abc xyz 0123456789", "ABC Mixed Case", "127.0.0.1:5000", "!@#$%^&*()_+-=[]{};'\\:\"|,./<>?`~",
      "Rel\xE9 \xE7\xE3o",  // no key on the layout: goes as Unicode packets, reads back in code page 1252
  };
  for (const std::string& s : cases) {
    // Labels any failure inside the loop with the case being typed.
    SCOPED_TRACE(s);
    // Stops the whole test if TypeIntoEdit hit an ASSERT, rather than reading an edit whose input
    // state is unknown.
    ASSERT_NO_FATAL_FAILURE(TypeIntoEdit(s));
    EXPECT_EQ(drv::Text(edit), s);
    // Clears the edit through the fixture's send so every case starts from empty text.
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  }
}

TEST_F(Driver, ChordsAndHeldKeysApplyModifiers) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit(""));
  // Chord releases Shift before Y, so Y comes out lower case; the held Shift then gives '!' and
  // 'Z', and Q after KeyUp is lower case again: "Xy!Zq".
  drv::Chord({VK_SHIFT, 'X'});
  drv::Tap('Y');
  drv::KeyDown(VK_SHIFT);
  drv::Tap('1');
  drv::Tap('Z');
  drv::KeyUp(VK_SHIFT);
  drv::Tap('Q');
  drv::Settle(edit);
  EXPECT_EQ(drv::Text(edit), "Xy!Zq");

  drv::Chord({VK_SHIFT, VK_HOME});  // extended key: selects to the start
  drv::Tap(VK_DELETE);
  drv::Settle(edit);
  EXPECT_EQ(drv::Text(edit), "");
  // The high bit of GetAsyncKeyState marks a key that is down; zero means Chord left Shift
  // released.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

// Wine resets injected keys to the X keyboard when the pointer enters a window or a window gets the
// focus; a key held with KeyDown stays down for the program through all of these.
TEST_F(Driver, AKeyHeldStaysDownForTheProgramAcrossMovesFocusAndActivation) {
  HWND count = item(t::kCount);
  HWND keys = item(t::kKeysLabel);
  RECT frame = drv::WindowRect(main);
  // Moving the pointer away first makes the later click an entry into the window, one of the
  // events that resets injected keys.
  drv::MouseMove(POINT{frame.right + 100, frame.bottom + 100});  // out on the desktop
  drv::KeyDown(VK_F4);
  drv::Settle(main);
  drv::Click(count);
  drv::Settle(main);
  EXPECT_EQ(drv::Text(keys), "F4");

  // A second instance lets activation leave this program and come back while F4 stays held.
  drv::Process other = drv::Process::Launch("driver_target");
  HWND otherMain = drv::WaitWindow(other.pid(), t::kTitle);
  ASSERT_NE(otherMain, nullptr);
  ASSERT_TRUE(drv::Activate(otherMain));
  ASSERT_TRUE(drv::Activate(main));
  drv::Click(count);
  drv::Settle(main);
  EXPECT_EQ(drv::Text(keys), "F4");
  // Two clicks on count so far, one before the second program and one after.
  EXPECT_EQ(drv::Text(item(t::kCountLabel)), "cliques: 2");

  // A message box takes the focus; the program asks for the key while the box is up.
  drv::Click(item(t::kNotice));
  HWND box = drv::WaitMessageBox(app.pid());
  ASSERT_NE(box, nullptr);
  drv::Settle(box);
  // The box disables the main window, so the click is posted as WM_COMMAND instead; the box's
  // modal loop dispatches it.
  PostMessageA(main, WM_COMMAND, MAKEWPARAM(t::kCount, BN_CLICKED), reinterpret_cast<LPARAM>(count));
  drv::Settle(main);
  EXPECT_EQ(drv::Text(keys), "F4");
  drv::Dismiss(box);

  // After the X key is released the target's label shows no held key.
  drv::KeyUp(VK_F4);
  drv::Click(count);
  drv::Settle(main);
  EXPECT_EQ(drv::Text(keys), "");
}

// Set by the test below so the next test can tell it ran first; it skips otherwise, for instance
// when run alone or shuffled.
bool leftShiftHeld = false;

TEST_F(Driver, KeysLeftHeldAreReleasedWhenTheTestEnds) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit(""));
  drv::KeyDown(VK_SHIFT);
  drv::KeyDown(VK_F4);
  drv::Tap('A');
  drv::Settle(edit);
  EXPECT_EQ(drv::Text(edit), "A");
  EXPECT_NE(GetAsyncKeyState(VK_F4) & 0x8000, 0);
  // Releases explicitly so the checks below see the key state before the test ends.
  drv::ReleaseAll();
  EXPECT_EQ(GetAsyncKeyState(VK_F4) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  // Left down on purpose, for the release that runs by itself at the end of every test.
  drv::KeyDown(VK_SHIFT);  // left for the end of the test
  leftShiftHeld = true;
}

TEST_F(Driver, NothingIsHeldFromTheTestBefore) {
  if (!leftShiftHeld) GTEST_SKIP() << "runs after KeysLeftHeldAreReleasedWhenTheTestEnds";
  // Shift must be up here, and the typed "a" must stay lower case.
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit("a"));
  EXPECT_EQ(drv::Text(edit), "a");
}

TEST_F(Driver, SettleMakesEveryKeyVisibleAtOnce) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit(""));
  std::string expected;
  // Forty single keys cycle the alphabet past its end: i = 26 gives 'a' again.
  for (int i = 0; i < 40; ++i) {
    char c = static_cast<char>('a' + i % 26);
    drv::Type(std::string(1, c));
    drv::Settle(edit);
    expected += c;
    // ASSERT stops at the first key Settle did not wait for, naming its index.
    ASSERT_EQ(drv::Text(edit), expected) << "after key " << i;
  }
}

// Settle waits for a whole burst of input, even when it is still queued at the call.
TEST_F(Driver, SettleWaitsForABurstOfKeys) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit(""));
  const std::string s = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<INPUT> keys;
  // Raw SendInput events skip Type's per-character waits, so the whole burst can still be queued
  // when Settle starts.
  for (char c : s) {
    for (DWORD flags : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      // LOBYTE keeps the virtual-key code and drops VkKeyScanA's shift byte; the string has only
      // lower-case letters and digits, which need no Shift.
      in.ki.wVk = LOBYTE(VkKeyScanA(c));
      in.ki.dwFlags = flags;
      keys.push_back(in);
    }
  }
  for (int round = 0; round < 5; ++round) {
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    // SendInput returns how many events it inserted: 36 characters, each down and up, make 72.
    ASSERT_EQ(SendInput(keys.size(), keys.data(), sizeof(INPUT)), keys.size());
    drv::Settle(edit);
    ASSERT_EQ(drv::Text(edit), s) << "round " << round;
  }
}

TEST_F(Driver, TabMovesTheFocusAndTheReportsFollow) {
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit(""));
  HWND second = item(t::kSecondEdit);
  drv::Tap(VK_TAB);
  ASSERT_TRUE(drv::WaitFocus(second));
  EXPECT_EQ(drv::FocusOf(main), second);
  // ActiveOf asked through a child still names the top-level active window of its thread.
  EXPECT_EQ(drv::ActiveOf(second), main);
  drv::Chord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(drv::WaitFocus(edit));
}

TEST_F(Driver, ClickPressesTheButtonUnderTheCursor) {
  HWND button = item(t::kCount);
  HWND label = item(t::kCountLabel);
  POINT at = drv::Center(button);
  // Pressed but not released: the button shows pushed and the count is unchanged, since a click
  // counts only on release.
  drv::MouseDown(at);
  drv::Settle(button);
  EXPECT_TRUE(send(button, BM_GETSTATE) & BST_PUSHED);
  EXPECT_EQ(drv::Text(label), "cliques: 0");
  drv::MouseUp(at);
  drv::Settle(button);
  EXPECT_FALSE(send(button, BM_GETSTATE) & BST_PUSHED);
  EXPECT_EQ(drv::Text(label), "cliques: 1");

  // Clicks two to four, each checked once the thread has settled.
  for (int i = 2; i <= 4; ++i) {
    drv::Click(button);
    drv::Settle(button);
    EXPECT_EQ(drv::Text(label), std::string("cliques: ").append(std::to_string(i)));
  }

  // Pressed on the button, released outside it: no click, as for an operator.
  drv::MouseDown(at);
  // Released 20 pixels below the button, outside its rectangle.
  drv::MouseUp(POINT{at.x, drv::WindowRect(button).bottom + 20});
  drv::Settle(button);
  EXPECT_EQ(drv::Text(label), "cliques: 4");
}

TEST_F(Driver, MouseCoordinatesLandOnTheExactPixel) {
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Includes both corners of the virtual screen; width - 1 and height - 1 are its last column and
  // row.
  for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{width / 2, height / 2}, POINT{width - 1, height - 1},
                  POINT{width - 2, 3}, POINT{5, height - 2}, POINT{333, 517}}) {
    drv::MouseMove(p);
    // The pointer warp comes back from X as motion to whichever program is under it, which may
    // report an older position for a moment.
    EXPECT_TRUE(drv::WaitUntil(
        [&] {
          POINT now = drv::Cursor();
          return now.x == p.x && now.y == p.y;
        },
        2000))
        << "moved to " << p.x << "," << p.y << ", the cursor is at " << drv::Cursor().x << "," << drv::Cursor().y;
  }

  // The window's client area in the bottom right corner of the desktop, then presses on its background.
  RECT frame = drv::WindowRect(main);
  RECT client = drv::ClientRectScreen(main);
  // Offsets that put the client area's bottom-right corner on the screen's: client.right 600 on a
  // 1024-wide screen gives dx 424.
  int dx = width - client.right, dy = height - client.bottom;
  ASSERT_TRUE(SetWindowPos(main, nullptr, frame.left + dx, frame.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  drv::Settle(main);
  client = drv::ClientRectScreen(main);
  ASSERT_EQ(client.right, width);
  ASSERT_EQ(client.bottom, height);
  HWND label = item(t::kClickLabel);
  // Client-relative points; the target's label reports the client position of each press as "x,y".
  for (POINT c : {POINT{0, 239}, POINT{399, 239}, POINT{399, 150}, POINT{200, 200}, POINT{1, 138}}) {
    drv::ClickAt(POINT{client.left + c.x, client.top + c.y});
    drv::Settle(main);
    EXPECT_EQ(drv::Text(label), std::to_string(c.x) + "," + std::to_string(c.y));
  }
}

TEST_F(Driver, FindsReadsAndDismissesTheMessageBox) {
  // The typed "7" shows up in the box's message text below.
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit("7"));
  drv::Click(item(t::kNotice));
  HWND box = drv::WaitMessageBox(app.pid());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(drv::ClassName(box), "#32770");
  EXPECT_EQ(drv::Text(box), "Aviso do Sistema");
  EXPECT_EQ(drv::MessageText(box), "Rel\xE9: 7");
  EXPECT_EQ(drv::Owner(box), main);
  // The message box owns the main window and disables it while it runs.
  EXPECT_FALSE(drv::Enabled(main));
  drv::Settle(main);  // served by the box's modal loop
  ASSERT_TRUE(drv::WaitUntil([&] { return drv::Foreground() == box; }));
  EXPECT_EQ(drv::ActiveOf(main), box);
  HWND focus = drv::FocusOf(box);
  EXPECT_TRUE(IsChild(box, focus));
  EXPECT_EQ(drv::ClassName(focus), "Button");

  // Dismiss returns once the box is destroyed, so the main window is enabled again at once.
  drv::Dismiss(box);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(drv::Enabled(main));
  EXPECT_TRUE(drv::WaitUntil([&] { return drv::ActiveOf(main) == main; }));
  EXPECT_EQ(drv::FindTopWindow(app.pid(), "Aviso do Sistema", "#32770"), nullptr);
  EXPECT_TRUE(app.Running());
}

TEST_F(Driver, DismissActivatesTheBoxFirst) {
  drv::Click(item(t::kNotice));
  HWND box = drv::WaitMessageBox(app.pid());
  ASSERT_NE(box, nullptr);

  // The box's program is sent to the background, so Dismiss has to bring the box forward before
  // its Enter can reach it.
  drv::Process other = drv::Process::Launch("driver_target");
  HWND otherMain = drv::WaitWindow(other.pid(), t::kTitle);
  ASSERT_NE(otherMain, nullptr);
  ASSERT_TRUE(drv::Activate(otherMain));
  ASSERT_EQ(drv::Foreground(), otherMain);

  drv::Dismiss(box);
  EXPECT_FALSE(IsWindow(box));
  // No box appeared in the other program, so the Enter did not reach it.
  EXPECT_EQ(drv::FindTopWindow(other.pid(), "", "#32770"), nullptr);
  EXPECT_TRUE(other.Running());
}

TEST_F(Driver, ActivateMovesKeyboardInputBetweenPrograms) {
  drv::Process other = drv::Process::Launch("driver_target");
  HWND otherMain = drv::WaitWindow(other.pid(), t::kTitle);
  ASSERT_NE(otherMain, nullptr);
  HWND otherEdit = drv::ChildById(otherMain, t::kEdit);
  drv::Settle(otherMain);  // a program just shown may still be activating itself
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(drv::Activate(main));
    drv::Type("a");
    drv::Settle(edit);
    ASSERT_TRUE(drv::Activate(otherMain));
    // Activation restores the focus to the other program's edit, which is where its "b" goes.
    EXPECT_EQ(drv::FocusOf(otherMain), otherEdit);
    // Under Wine a thread in the background has no focus, once it has handled losing the
    // activation: Activate() waits for the new window's thread, not for the old one's.
    EXPECT_TRUE(drv::WaitUntil([&] { return drv::FocusOf(main) == nullptr; })) << drv::Describe(drv::FocusOf(main));
    drv::Type("b");
    drv::Settle(otherEdit);
  }
  // Three rounds, each putting one "a" into this edit and one "b" into the other.
  EXPECT_EQ(drv::Text(edit), "aaa");
  EXPECT_EQ(drv::Text(otherEdit), "bbb");
}

TEST_F(Driver, SettleWaitsForABusyTarget) {
  HWND status = item(t::kStatusLabel);
  // The block button keeps the target's thread busy; Settle waits it out and returns only after
  // the click has been handled.
  drv::Click(item(t::kBlock));
  drv::Settle(main);
  EXPECT_EQ(drv::Text(status), "desbloqueado");
}

// What a program paints before it blocks is on the screen during the block.
TEST_F(Driver, PixelSeesWhatABlockedProgramPainted) {
  HWND status = item(t::kStatusLabel);
  POINT at = drv::Center(status);
  COLORREF busy = RGB(t::kBusy[0], t::kBusy[1], t::kBusy[2]);
  ASSERT_NE(drv::Pixel(at), busy);
  drv::Click(item(t::kBlock));
  // Waits at most half the block, so the colour seen was painted before or during the block, not
  // after it.
  EXPECT_TRUE(drv::WaitUntil([&] { return drv::Pixel(at) == busy; }, t::kBlockMs / 2));
  DWORD_PTR ignored;
  // A 1 ms WM_NULL must time out, which shows the thread was still blocked when the colour was
  // read.
  EXPECT_FALSE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 1, &ignored)) << "no longer blocked";
  drv::Settle(main);
  EXPECT_EQ(drv::Text(status), "desbloqueado");
}

TEST_F(Driver, PixelAndScreenshotShowTheDesktop) {
  RECT client = drv::ClientRectScreen(main);
  POINT inside{client.left + 300, client.top + 200};
  POINT button = drv::Center(item(t::kCount));
  COLORREF background = RGB(t::kBackground[0], t::kBackground[1], t::kBackground[2]);
  // A window just shown reaches the screen a moment later, its controls after it.
  ASSERT_TRUE(drv::WaitUntil([&] { return drv::Pixel(inside) == background && drv::Pixel(button) != background; }))
      << std::hex << drv::Pixel(inside) << " " << drv::Pixel(button);

  std::string path = drv::ScreenshotPath("driver-selftest");
  // Removes any earlier file so an old screenshot cannot pass the checks below.
  std::remove(path.c_str());
  drv::Screenshot("driver-selftest");
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  std::vector<unsigned char> bmp;
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bmp.insert(bmp.end(), buf, buf + n);
  std::fclose(f);

  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // BMP rows are padded to four bytes: a width of 1023 gives 3069 bytes, rounded up to 3072.
  size_t stride = (width * 3 + 3) & ~3;
  // A 54-byte header, then height padded rows of three bytes per pixel.
  ASSERT_EQ(bmp.size(), 54 + stride * height);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // Bottom-up rows of blue, green, red.
  size_t at = 54 + (height - 1 - inside.y) * stride + inside.x * 3;
  EXPECT_EQ(RGB(bmp[at + 2], bmp[at + 1], bmp[at]), background);

  // Space and slash both become '_', so the two names give the same path.
  EXPECT_EQ(drv::ScreenshotPath("a b/c"), drv::ScreenshotPath("a_b_c"));
}

TEST_F(Driver, WaitExitReturnsTheExitCode) {
  // 50 ms is too short for a running program, so WaitExit gives nullopt.
  EXPECT_EQ(app.WaitExit(50), std::nullopt);
  EXPECT_TRUE(app.Running());
  ASSERT_NO_FATAL_FAILURE(TypeIntoEdit("42"));
  // The quit button ends the target with the number typed into the edit as its exit code.
  drv::Click(item(t::kQuit));
  EXPECT_EQ(app.WaitExit(5000), std::optional<DWORD>(42));
  EXPECT_FALSE(app.Running());
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(Driver, ProcessIsKilledWhenItGoesOutOfScope) {
  HANDLE watch = nullptr;
  {
    drv::Process other = drv::Process::Launch("driver_target");
    ASSERT_NE(drv::WaitWindow(other.pid(), t::kTitle), nullptr);
    // The duplicate handle, with only SYNCHRONIZE access, stays open after Process closes its own,
    // so the exit can still be checked.
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), other.handle(), GetCurrentProcess(), &watch, SYNCHRONIZE, FALSE, 0));
    // The move leaves other empty with pid 0, so only moved kills the program at the end of the
    // scope.
    drv::Process moved = std::move(other);
    EXPECT_EQ(other.pid(), 0u);
    EXPECT_TRUE(moved.Running());
  }
  EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
  CloseHandle(watch);

  app.Kill();
  EXPECT_FALSE(app.Running());
  // Kill ends the program through TerminateProcess with exit code 1.
  EXPECT_EQ(app.WaitExit(0), std::optional<DWORD>(1));
}

// Every wait that misses its deadline fails the test with what it waited for and a screenshot;
// here the failures are caught so that the suite itself passes.
TEST_F(Driver, MissedDeadlinesReportFailureWithAScreenshot) {
  // Starting from a non-null value proves that the failed wait really returned nullptr.
  HWND found = main;
  EXPECT_NONFATAL_FAILURE(found = drv::WaitWindow(app.pid(), "Nenhuma Janela", nullptr, 200),
                          "no window \"Nenhuma Janela\"");
  EXPECT_EQ(found, nullptr);
  std::string shot = drv::LastFailureScreenshot();
  // The screenshot name is built from the suite and test name, then "-failure".
  EXPECT_NE(shot.find("Driver-MissedDeadlinesReportFailureWithAScreenshot-failure"), std::string::npos) << shot;
  EXPECT_NE(GetFileAttributesA(shot.c_str()), INVALID_FILE_ATTRIBUTES) << shot;

  found = main;
  EXPECT_NONFATAL_FAILURE(found = drv::WaitMessageBox(app.pid(), 200), "no message box \"Aviso do Sistema\"");
  EXPECT_EQ(found, nullptr);
  // A second failure in the same test gets the suffix "-2", so it does not overwrite the first
  // screenshot.
  EXPECT_NE(drv::LastFailureScreenshot(), shot);  // each failure keeps its own

  bool ok = true;
  EXPECT_NONFATAL_FAILURE(ok = drv::WaitFocus(item(t::kSecondEdit), 200), "the focus did not reach");
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_NONFATAL_FAILURE(ok = drv::WaitText(edit, "nunca", 200), "did not become \"nunca\"");
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_NONFATAL_FAILURE(ok = drv::WaitGone(main, 200), "still on screen");
  EXPECT_FALSE(ok);

  EXPECT_FALSE(drv::WaitUntil([] { return false; }, 100));  // says nothing by itself

  drv::Process missing;
  // A failed Launch returns an empty Process, which the move assignment leaves with no handle and
  // pid 0.
  EXPECT_NONFATAL_FAILURE(missing = drv::Process::Launch("no_such_program"), "could not start");
  EXPECT_EQ(missing.pid(), 0u);
  EXPECT_FALSE(missing.Running());
  EXPECT_EQ(missing.WaitExit(0), std::nullopt);
}

}  // namespace
