// The busy notice under the kit demo's "&Conectar", which shows it around a deliberate 2-second
// block in which the program handles no message.
#include <gtest/gtest.h>

#include "app/window_styles.h"
#include "tests/kit/demo.h"

namespace {

// Keys held with drv::key_down are released by the driver when a test ends.

constexpr int kExitWait = 5000;
constexpr int kBlockOver = 6000;  // the 2-second block and what follows it

bool White(POINT p) { return drv::pixel(p) == RGB(255, 255, 255); }

// Dark pixels on the three middle rows of r (screen): where a line of black text shows.
int DarkPixels(const RECT& r) {
  int dark = 0;
  int mid = (r.top + r.bottom) / 2;
  for (int y = mid - 1; y <= mid + 1; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = drv::pixel({x, y});
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
    }
  return dark;
}

bool Above(HWND upper, HWND lower) {
  for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == lower) return true;
  return false;
}

HWND WaitNotice(const demo::Demo& d) { return drv::wait_window(d.process.pid(), demo::kNoticeTitle, "#32770", 1500); }

// Opens the notice; the demo is then inside its 2-second block.
HWND OpenNotice(const demo::Demo& d) {
  drv::click(d.control(demo::kConectar));
  return WaitNotice(d);
}

// The same with F4 held from before the press.
HWND OpenNoticeWithF4Held(const demo::Demo& d) {
  drv::key_down(VK_F4);
  drv::settle(d.main);
  return OpenNotice(d);
}

// Everything read here is read without a message to the blocked program.
TEST(BusyNotice, OpensCentredInFrontOfItsOwnerPaintedBeforeTheBlockAndFimRunClosesIt) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  HWND notice = OpenNotice(d);
  ASSERT_TRUE(notice);
  HWND label = drv::child_by_id(notice, demo::kNoticeLabel);
  ASSERT_TRUE(label);
  RECT client = drv::client_rect_screen(notice);
  RECT text = drv::window_rect(label);
  bool painted = drv::wait_until(
      [&] {
        return IsWindow(notice) && White({client.left + 2, client.top + 2}) &&
               White({client.right - 3, client.bottom - 3}) && White({text.left - 3, text.top}) &&
               DarkPixels(text) >= 10;
      },
      1500);
  drv::screenshot("busy-notice");
  // FIM_RUN follows the block at once: a notice still there means the screen was read inside it.
  bool blocked = IsWindow(notice);
  EXPECT_TRUE(painted) << "white area and text not on screen during the block; dark pixels: " << DarkPixels(text);
  EXPECT_TRUE(blocked) << "the block ended before the notice was seen painted";

  EXPECT_EQ(drv::owner(notice), d.main);
  EXPECT_EQ(drv::active_of(d.main), notice);
  EXPECT_TRUE(Above(notice, d.main));
  LONG style = GetWindowLongA(notice, GWL_STYLE);
  EXPECT_EQ(style & kBusyNoticeStyle, kBusyNoticeStyle);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(GetWindowLongA(notice, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOPMOST), 0);

  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfoA(MonitorFromWindow(d.main, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT frame = drv::window_rect(notice);
  EXPECT_NEAR(frame.left + frame.right, monitor.rcWork.left + monitor.rcWork.right, 1);
  EXPECT_NEAR(frame.top + frame.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 1);

  EXPECT_EQ(demo::Width(client), drv::template_pixels_x(485));
  EXPECT_EQ(demo::Height(client), drv::template_pixels_y(60));
  RECT placed = demo::RectInClient(label, notice);
  EXPECT_EQ(placed.left, 45);
  EXPECT_EQ(placed.top, 26);
  RecordProperty("notice_client", std::to_string(demo::Width(client)) + "x" + std::to_string(demo::Height(client)));

  EXPECT_TRUE(demo::WaitDestroyed(notice, kBlockOver)) << "FIM_RUN did not close the notice";
  drv::settle(d.main);
  EXPECT_TRUE(IsWindow(d.main));
  PostMessageA(d.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
}

TEST(BusyNotice, F4HeldAtFimRunLeavesItOpenOwningTheNextMessageBoxUntilTheMainWindowEnds) {
  demo::Demo d = demo::Start("--then-msginfo");
  ASSERT_TRUE(d.main);
  HWND notice = OpenNoticeWithF4Held(d);
  ASSERT_TRUE(notice);
  HWND box = drv::wait_message_box(d.process.pid(), kBlockOver);
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::message_text(box), "Conectado");
  EXPECT_EQ(drv::owner(box), notice);
  ASSERT_TRUE(IsWindow(notice));
  EXPECT_TRUE(drv::visible(notice));
  EXPECT_EQ(drv::text(notice), demo::kNoticeTitle);

  HWND label = drv::child_by_id(notice, demo::kNoticeLabel);
  EXPECT_EQ(drv::text(label), demo::kNoticeText);
  SIZE extent = demo::TextExtent(demo::kNoticeText, -11);
  RECT r = demo::RectInClient(label, notice);
  EXPECT_EQ(r.left, 45);
  EXPECT_EQ(r.top, 26);
  EXPECT_EQ(demo::Width(r), extent.cx + 2);
  EXPECT_EQ(demo::Height(r), extent.cy);
  RecordProperty("notice_label_size", std::to_string(demo::Width(r)) + "x" + std::to_string(demo::Height(r)));
  drv::screenshot("busy-notice-left-open");

  drv::dismiss(box);
  drv::key_up(VK_F4);
  drv::settle(d.main);
  EXPECT_TRUE(IsWindow(notice)) << "nothing may close a notice left open";

  ASSERT_TRUE(drv::activate(notice));
  drv::chord({VK_MENU, VK_F4});
  drv::settle(notice);
  EXPECT_TRUE(IsWindow(notice)) << "Alt+F4 closed the notice";

  // The demo's exit code counts the modeless dialogs left: 0 once the notice went with the main window.
  PostMessageA(d.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
}

TEST(BusyNotice, ALeftOpenNoticeClosesOnARequestFromOutsideWithEscAndF4Up) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {{"close message", WM_CLOSE, 0}, {"cancel command", WM_COMMAND, IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    demo::Demo d = demo::Start();
    ASSERT_TRUE(d.main);
    HWND notice = OpenNoticeWithF4Held(d);
    ASSERT_TRUE(notice);
    drv::settle(d.main);  // past the block and FIM_RUN
    drv::key_up(VK_F4);
    drv::settle(d.main);
    ASSERT_TRUE(IsWindow(notice));
    PostMessageA(notice, c.message, c.wparam, 0);
    EXPECT_TRUE(demo::WaitDestroyed(notice));
    drv::settle(d.main);
    EXPECT_TRUE(IsWindow(d.main));
    PostMessageA(d.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
  }
}

TEST(BusyNotice, ASecondFimRunDoesNothing) {
  demo::Demo d = demo::Start("--twice");
  ASSERT_TRUE(d.main);
  HWND notice = OpenNotice(d);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(demo::WaitDestroyed(notice, kBlockOver));
  drv::settle(d.main);
  EXPECT_TRUE(IsWindow(d.main) && d.process.running()) << "the second FIM_RUN ended the program";
  drv::click(d.control(demo::kFechar));
  EXPECT_EQ(d.process.wait_exit(kExitWait), 0u);
}

}  // namespace
