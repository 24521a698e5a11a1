// The UI driver against driver_target, a plain Win32 window: every helper with real input under Wine.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "driver/driver.h"
#include "programs/driver_target.h"

namespace {

namespace t = driver_target;

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    app = drv::Process::launch("driver_target");
    ASSERT_NE(app.pid(), 0u);
    main = drv::wait_window(app.pid(), t::kTitle, t::kClass);
    ASSERT_NE(main, nullptr);
    edit = drv::child_by_id(main, t::kEdit);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(drv::activate(main));
  }

  HWND item(int id) { return drv::child_by_id(main, id); }

  // Clicks into the edit (which activates the window and focuses it) and types there.
  void type_into_edit(const std::string& s) {
    drv::click(edit);
    ASSERT_TRUE(drv::wait_focus(edit));
    drv::type(s);
    drv::settle(edit);
  }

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
  EXPECT_EQ(drv::class_name(main), t::kClass);
  EXPECT_EQ(drv::text(main), t::kTitle);
  EXPECT_TRUE(drv::visible(main));
  EXPECT_TRUE(drv::enabled(main));
  EXPECT_EQ(drv::find_window(app.pid(), t::kTitle), main);
  EXPECT_EQ(drv::find_window(app.pid(), ""), main);
  EXPECT_EQ(drv::find_window(app.pid(), t::kTitle, "#32770"), nullptr);
  EXPECT_EQ(drv::find_window(app.pid(), "Driver"), nullptr);
  std::vector<HWND> tops = drv::top_windows(app.pid());
  EXPECT_EQ(tops, std::vector<HWND>{main});

  EXPECT_EQ(drv::class_name(edit), "Edit");
  EXPECT_EQ(drv::text(item(t::kNotice)), "Aviso");
  EXPECT_EQ(drv::text(item(t::kCountLabel)), "cliques: 0");
  EXPECT_EQ(drv::child_by_id(main, 999), nullptr);
  EXPECT_EQ(drv::children(main).size(), 10u);
  EXPECT_EQ(drv::owner(main), nullptr);

  RECT client = drv::client_rect_screen(main);
  RECT frame = drv::window_rect(main);
  EXPECT_EQ(client.right - client.left, t::kClientWidth);
  EXPECT_EQ(client.bottom - client.top, t::kClientHeight);
  EXPECT_GE(client.left, frame.left);
  EXPECT_GT(client.top, frame.top);  // below the caption
  EXPECT_LE(client.right, frame.right);
  EXPECT_LE(client.bottom, frame.bottom);
  RECT e = drv::window_rect(edit);
  EXPECT_EQ(e.left - client.left, 10);
  EXPECT_EQ(e.top - client.top, 10);
  POINT c = drv::center(edit);
  EXPECT_EQ(c.x, (e.left + e.right) / 2);
  EXPECT_EQ(c.y, (e.top + e.bottom) / 2);

  EXPECT_EQ(drv::foreground(), main);
  EXPECT_EQ(drv::active_of(edit), main);
  EXPECT_EQ(drv::focus_of(main), edit);
}

TEST_F(Driver, TypesCharactersAndReadsThemBack) {
  const std::vector<std::string> cases = {
      "abc xyz 0123456789", "ABC Mixed Case", "127.0.0.1:5000", "!@#$%^&*()_+-=[]{};'\\:\"|,./<>?`~",
      "Rel\xE9 \xE7\xE3o",  // no key on the layout: goes as Unicode packets, reads back in code page 1252
  };
  for (const std::string& s : cases) {
    SCOPED_TRACE(s);
    ASSERT_NO_FATAL_FAILURE(type_into_edit(s));
    EXPECT_EQ(drv::text(edit), s);
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  }
}

TEST_F(Driver, ChordsAndHeldKeysApplyModifiers) {
  ASSERT_NO_FATAL_FAILURE(type_into_edit(""));
  drv::chord({VK_SHIFT, 'X'});
  drv::tap('Y');
  drv::key_down(VK_SHIFT);
  drv::tap('1');
  drv::tap('Z');
  drv::key_up(VK_SHIFT);
  drv::tap('Q');
  drv::settle(edit);
  EXPECT_EQ(drv::text(edit), "Xy!Zq");

  drv::chord({VK_SHIFT, VK_HOME});  // extended key: selects to the start
  drv::tap(VK_DELETE);
  drv::settle(edit);
  EXPECT_EQ(drv::text(edit), "");
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
}

// Wine resets injected keys to the X keyboard when the pointer enters a window or a window gets the
// focus; a key held with key_down stays down for the program through all of these.
TEST_F(Driver, AKeyHeldStaysDownForTheProgramAcrossMovesFocusAndActivation) {
  HWND count = item(t::kCount);
  HWND keys = item(t::kKeysLabel);
  RECT frame = drv::window_rect(main);
  drv::mouse_move(POINT{frame.right + 100, frame.bottom + 100});  // out on the desktop
  drv::key_down(VK_F4);
  drv::settle(main);
  drv::click(count);
  drv::settle(main);
  EXPECT_EQ(drv::text(keys), "F4");

  drv::Process other = drv::Process::launch("driver_target");
  HWND other_main = drv::wait_window(other.pid(), t::kTitle);
  ASSERT_NE(other_main, nullptr);
  ASSERT_TRUE(drv::activate(other_main));
  ASSERT_TRUE(drv::activate(main));
  drv::click(count);
  drv::settle(main);
  EXPECT_EQ(drv::text(keys), "F4");
  EXPECT_EQ(drv::text(item(t::kCountLabel)), "cliques: 2");

  // A message box takes the focus; the program asks for the key while the box is up.
  drv::click(item(t::kNotice));
  HWND box = drv::wait_message_box(app.pid());
  ASSERT_NE(box, nullptr);
  drv::settle(box);
  PostMessageA(main, WM_COMMAND, MAKEWPARAM(t::kCount, BN_CLICKED), reinterpret_cast<LPARAM>(count));
  drv::settle(main);
  EXPECT_EQ(drv::text(keys), "F4");
  drv::dismiss(box);

  drv::key_up(VK_F4);
  drv::click(count);
  drv::settle(main);
  EXPECT_EQ(drv::text(keys), "");
}

bool left_shift_held = false;

TEST_F(Driver, KeysLeftHeldAreReleasedWhenTheTestEnds) {
  ASSERT_NO_FATAL_FAILURE(type_into_edit(""));
  drv::key_down(VK_SHIFT);
  drv::key_down(VK_F4);
  drv::tap('A');
  drv::settle(edit);
  EXPECT_EQ(drv::text(edit), "A");
  EXPECT_NE(GetAsyncKeyState(VK_F4) & 0x8000, 0);
  drv::release_all();
  EXPECT_EQ(GetAsyncKeyState(VK_F4) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  drv::key_down(VK_SHIFT);  // left for the end of the test
  left_shift_held = true;
}

TEST_F(Driver, NothingIsHeldFromTheTestBefore) {
  if (!left_shift_held) GTEST_SKIP() << "runs after KeysLeftHeldAreReleasedWhenTheTestEnds";
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0);
  ASSERT_NO_FATAL_FAILURE(type_into_edit("a"));
  EXPECT_EQ(drv::text(edit), "a");
}

TEST_F(Driver, SettleMakesEveryKeyVisibleAtOnce) {
  ASSERT_NO_FATAL_FAILURE(type_into_edit(""));
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    char c = static_cast<char>('a' + i % 26);
    drv::type(std::string(1, c));
    drv::settle(edit);
    expected += c;
    ASSERT_EQ(drv::text(edit), expected) << "after key " << i;
  }
}

// Settle waits for a whole burst of input, even when it is still queued at the call.
TEST_F(Driver, SettleWaitsForABurstOfKeys) {
  ASSERT_NO_FATAL_FAILURE(type_into_edit(""));
  const std::string s = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<INPUT> keys;
  for (char c : s) {
    for (DWORD flags : {0ul, static_cast<unsigned long>(KEYEVENTF_KEYUP)}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wVk = LOBYTE(VkKeyScanA(c));
      in.ki.dwFlags = flags;
      keys.push_back(in);
    }
  }
  for (int round = 0; round < 5; ++round) {
    send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    ASSERT_EQ(SendInput(keys.size(), keys.data(), sizeof(INPUT)), keys.size());
    drv::settle(edit);
    ASSERT_EQ(drv::text(edit), s) << "round " << round;
  }
}

TEST_F(Driver, TabMovesTheFocusAndTheReportsFollow) {
  ASSERT_NO_FATAL_FAILURE(type_into_edit(""));
  HWND second = item(t::kSecondEdit);
  drv::tap(VK_TAB);
  ASSERT_TRUE(drv::wait_focus(second));
  EXPECT_EQ(drv::focus_of(main), second);
  EXPECT_EQ(drv::active_of(second), main);
  drv::chord({VK_SHIFT, VK_TAB});
  EXPECT_TRUE(drv::wait_focus(edit));
}

TEST_F(Driver, ClickPressesTheButtonUnderTheCursor) {
  HWND button = item(t::kCount);
  HWND label = item(t::kCountLabel);
  POINT at = drv::center(button);
  drv::mouse_down(at);
  drv::settle(button);
  EXPECT_TRUE(send(button, BM_GETSTATE) & BST_PUSHED);
  EXPECT_EQ(drv::text(label), "cliques: 0");
  drv::mouse_up(at);
  drv::settle(button);
  EXPECT_FALSE(send(button, BM_GETSTATE) & BST_PUSHED);
  EXPECT_EQ(drv::text(label), "cliques: 1");

  for (int i = 2; i <= 4; ++i) {
    drv::click(button);
    drv::settle(button);
    EXPECT_EQ(drv::text(label), std::string("cliques: ").append(std::to_string(i)));
  }

  // Pressed on the button, released outside it: no click, as for an operator.
  drv::mouse_down(at);
  drv::mouse_up(POINT{at.x, drv::window_rect(button).bottom + 20});
  drv::settle(button);
  EXPECT_EQ(drv::text(label), "cliques: 4");
}

TEST_F(Driver, MouseCoordinatesLandOnTheExactPixel) {
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{width / 2, height / 2}, POINT{width - 1, height - 1},
                  POINT{width - 2, 3}, POINT{5, height - 2}, POINT{333, 517}}) {
    drv::mouse_move(p);
    // The pointer warp comes back from X as motion to whichever program is under it, which may
    // report an older position for a moment.
    EXPECT_TRUE(drv::wait_until(
        [&] {
          POINT now = drv::cursor();
          return now.x == p.x && now.y == p.y;
        },
        2000))
        << "moved to " << p.x << "," << p.y << ", the cursor is at " << drv::cursor().x << "," << drv::cursor().y;
  }

  // The window's client area in the bottom right corner of the desktop, then presses on its background.
  RECT frame = drv::window_rect(main);
  RECT client = drv::client_rect_screen(main);
  int dx = width - client.right, dy = height - client.bottom;
  ASSERT_TRUE(SetWindowPos(main, nullptr, frame.left + dx, frame.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  drv::settle(main);
  client = drv::client_rect_screen(main);
  ASSERT_EQ(client.right, width);
  ASSERT_EQ(client.bottom, height);
  HWND label = item(t::kClickLabel);
  for (POINT c : {POINT{0, 239}, POINT{399, 239}, POINT{399, 150}, POINT{200, 200}, POINT{1, 138}}) {
    drv::click_at(POINT{client.left + c.x, client.top + c.y});
    drv::settle(main);
    EXPECT_EQ(drv::text(label), std::to_string(c.x) + "," + std::to_string(c.y));
  }
}

TEST_F(Driver, FindsReadsAndDismissesTheMessageBox) {
  ASSERT_NO_FATAL_FAILURE(type_into_edit("7"));
  drv::click(item(t::kNotice));
  HWND box = drv::wait_message_box(app.pid());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(drv::class_name(box), "#32770");
  EXPECT_EQ(drv::text(box), "Aviso do Sistema");
  EXPECT_EQ(drv::message_text(box), "Rel\xE9: 7");
  EXPECT_EQ(drv::owner(box), main);
  EXPECT_FALSE(drv::enabled(main));
  drv::settle(main);  // served by the box's modal loop
  ASSERT_TRUE(drv::wait_until([&] { return drv::foreground() == box; }));
  EXPECT_EQ(drv::active_of(main), box);
  HWND focus = drv::focus_of(box);
  EXPECT_TRUE(IsChild(box, focus));
  EXPECT_EQ(drv::class_name(focus), "Button");

  drv::dismiss(box);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(drv::enabled(main));
  EXPECT_TRUE(drv::wait_until([&] { return drv::active_of(main) == main; }));
  EXPECT_EQ(drv::find_window(app.pid(), "Aviso do Sistema", "#32770"), nullptr);
  EXPECT_TRUE(app.running());
}

TEST_F(Driver, DismissActivatesTheBoxFirst) {
  drv::click(item(t::kNotice));
  HWND box = drv::wait_message_box(app.pid());
  ASSERT_NE(box, nullptr);

  drv::Process other = drv::Process::launch("driver_target");
  HWND other_main = drv::wait_window(other.pid(), t::kTitle);
  ASSERT_NE(other_main, nullptr);
  ASSERT_TRUE(drv::activate(other_main));
  ASSERT_EQ(drv::foreground(), other_main);

  drv::dismiss(box);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(drv::find_window(other.pid(), "", "#32770"), nullptr);
  EXPECT_TRUE(other.running());
}

TEST_F(Driver, ActivateMovesKeyboardInputBetweenPrograms) {
  drv::Process other = drv::Process::launch("driver_target");
  HWND other_main = drv::wait_window(other.pid(), t::kTitle);
  ASSERT_NE(other_main, nullptr);
  HWND other_edit = drv::child_by_id(other_main, t::kEdit);
  drv::settle(other_main);  // a program just shown may still be activating itself
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(drv::activate(main));
    drv::type("a");
    drv::settle(edit);
    ASSERT_TRUE(drv::activate(other_main));
    EXPECT_EQ(drv::focus_of(other_main), other_edit);
    // Under Wine a thread in the background has no focus, once it has handled losing the
    // activation: activate() waits for the new window's thread, not for the old one's.
    EXPECT_TRUE(drv::wait_until([&] { return drv::focus_of(main) == nullptr; })) << drv::describe(drv::focus_of(main));
    drv::type("b");
    drv::settle(other_edit);
  }
  EXPECT_EQ(drv::text(edit), "aaa");
  EXPECT_EQ(drv::text(other_edit), "bbb");
}

TEST_F(Driver, SettleWaitsForABusyTarget) {
  HWND status = item(t::kStatusLabel);
  drv::click(item(t::kBlock));
  drv::settle(main);
  EXPECT_EQ(drv::text(status), "desbloqueado");
}

// What a program paints before it blocks is on the screen during the block.
TEST_F(Driver, PixelSeesWhatABlockedProgramPainted) {
  HWND status = item(t::kStatusLabel);
  POINT at = drv::center(status);
  COLORREF busy = RGB(t::kBusy[0], t::kBusy[1], t::kBusy[2]);
  ASSERT_NE(drv::pixel(at), busy);
  drv::click(item(t::kBlock));
  EXPECT_TRUE(drv::wait_until([&] { return drv::pixel(at) == busy; }, t::kBlockMs / 2));
  DWORD_PTR ignored;
  EXPECT_FALSE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 1, &ignored)) << "no longer blocked";
  drv::settle(main);
  EXPECT_EQ(drv::text(status), "desbloqueado");
}

TEST_F(Driver, PixelAndScreenshotShowTheDesktop) {
  RECT client = drv::client_rect_screen(main);
  POINT inside{client.left + 300, client.top + 200};
  POINT button = drv::center(item(t::kCount));
  COLORREF background = RGB(t::kBackground[0], t::kBackground[1], t::kBackground[2]);
  // A window just shown reaches the screen a moment later, its controls after it.
  ASSERT_TRUE(drv::wait_until([&] { return drv::pixel(inside) == background && drv::pixel(button) != background; }))
      << std::hex << drv::pixel(inside) << " " << drv::pixel(button);

  std::string path = drv::screenshot_path("driver-selftest");
  std::remove(path.c_str());
  drv::screenshot("driver-selftest");
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr) << path;
  std::vector<unsigned char> bmp;
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bmp.insert(bmp.end(), buf, buf + n);
  std::fclose(f);

  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  size_t stride = (width * 3 + 3) & ~3;
  ASSERT_EQ(bmp.size(), 54 + stride * height);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // Bottom-up rows of blue, green, red.
  size_t at = 54 + (height - 1 - inside.y) * stride + inside.x * 3;
  EXPECT_EQ(RGB(bmp[at + 2], bmp[at + 1], bmp[at]), background);

  EXPECT_EQ(drv::screenshot_path("a b/c"), drv::screenshot_path("a_b_c"));
}

TEST_F(Driver, WaitExitReturnsTheExitCode) {
  EXPECT_EQ(app.wait_exit(50), std::nullopt);
  EXPECT_TRUE(app.running());
  ASSERT_NO_FATAL_FAILURE(type_into_edit("42"));
  drv::click(item(t::kQuit));
  EXPECT_EQ(app.wait_exit(5000), std::optional<DWORD>(42));
  EXPECT_FALSE(app.running());
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(Driver, ProcessIsKilledWhenItGoesOutOfScope) {
  HANDLE watch = nullptr;
  {
    drv::Process other = drv::Process::launch("driver_target");
    ASSERT_NE(drv::wait_window(other.pid(), t::kTitle), nullptr);
    ASSERT_TRUE(
        DuplicateHandle(GetCurrentProcess(), other.handle(), GetCurrentProcess(), &watch, SYNCHRONIZE, FALSE, 0));
    drv::Process moved = std::move(other);
    EXPECT_EQ(other.pid(), 0u);
    EXPECT_TRUE(moved.running());
  }
  EXPECT_EQ(WaitForSingleObject(watch, 0), WAIT_OBJECT_0);
  CloseHandle(watch);

  app.kill();
  EXPECT_FALSE(app.running());
  EXPECT_EQ(app.wait_exit(0), std::optional<DWORD>(1));
}

// Every wait that misses its deadline fails the test with what it waited for and a screenshot;
// here the failures are caught so that the suite itself passes.
TEST_F(Driver, MissedDeadlinesReportFailureWithAScreenshot) {
  HWND found = main;
  EXPECT_NONFATAL_FAILURE(found = drv::wait_window(app.pid(), "Nenhuma Janela", nullptr, 200),
                          "no window \"Nenhuma Janela\"");
  EXPECT_EQ(found, nullptr);
  std::string shot = drv::last_failure_screenshot();
  EXPECT_NE(shot.find("Driver-MissedDeadlinesReportFailureWithAScreenshot-failure"), std::string::npos) << shot;
  EXPECT_NE(GetFileAttributesA(shot.c_str()), INVALID_FILE_ATTRIBUTES) << shot;

  found = main;
  EXPECT_NONFATAL_FAILURE(found = drv::wait_message_box(app.pid(), 200), "no message box \"Aviso do Sistema\"");
  EXPECT_EQ(found, nullptr);
  EXPECT_NE(drv::last_failure_screenshot(), shot);  // each failure keeps its own

  bool ok = true;
  EXPECT_NONFATAL_FAILURE(ok = drv::wait_focus(item(t::kSecondEdit), 200), "the focus did not reach");
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_NONFATAL_FAILURE(ok = drv::wait_text(edit, "nunca", 200), "did not become \"nunca\"");
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_NONFATAL_FAILURE(ok = drv::wait_gone(main, 200), "still on screen");
  EXPECT_FALSE(ok);

  EXPECT_FALSE(drv::wait_until([] { return false; }, 100));  // says nothing by itself

  drv::Process missing;
  EXPECT_NONFATAL_FAILURE(missing = drv::Process::launch("no_such_program"), "could not start");
  EXPECT_EQ(missing.pid(), 0u);
  EXPECT_FALSE(missing.running());
  EXPECT_EQ(missing.wait_exit(0), std::nullopt);
}

}  // namespace
