// The busy notice under the busy notice demo's "&Conectar", which shows it around a deliberate
// 2-second block in which the program handles no message.
#include <gtest/gtest.h>

#include "app/window_styles.h"
#include "tests/app/busy_notice_demo.h"
#include "tests/programs/driver_target.h"

namespace {

// Keys held with drv::KeyDown are released by the driver when a test ends.

constexpr int kExitWait = 5000;
constexpr int kBlockOver = 6000;  // the 2-second block and what follows it

bool White(POINT p) { return drv::Pixel(p) == RGB(255, 255, 255); }

// Dark pixels on the three middle rows of r (screen): where a line of black text shows.
int DarkPixels(const RECT& r) {
  int dark = 0;
  int mid = (r.top + r.bottom) / 2;
  for (int y = mid - 1; y <= mid + 1; ++y)
    for (int x = r.left; x < r.right; ++x) {
      COLORREF c = drv::Pixel({x, y});
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++dark;
    }
  return dark;
}

bool Above(HWND upper, HWND lower) {
  for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w == lower) return true;
  return false;
}

HWND WaitNotice(const demo::Demo& d) { return drv::WaitWindow(d.process.pid(), notice_demo::kNoticeTitle, "#32770", 1500); }

// Opens the notice; the demo is then inside its 2-second block.
HWND OpenNotice(const demo::Demo& d) {
  drv::Click(d.control(notice_demo::kConectar));
  return WaitNotice(d);
}

// The same with F4 held from before the press.
HWND OpenNoticeWithF4Held(const demo::Demo& d) {
  drv::KeyDown(VK_F4);
  drv::Settle(d.main);
  return OpenNotice(d);
}

// Everything read here is read without a message to the blocked program.
TEST(BusyNotice, OpensCentredInFrontOfItsOwnerPaintedBeforeTheBlockAndFimRunClosesIt) {
  demo::Demo d = notice_demo::Start();
  ASSERT_TRUE(d.main);
  HWND notice = OpenNotice(d);
  ASSERT_TRUE(notice);
  HWND label = drv::ChildById(notice, notice_demo::kNoticeLabel);
  ASSERT_TRUE(label);
  RECT client = drv::ClientRectScreen(notice);
  RECT text = drv::WindowRect(label);
  bool painted = drv::WaitUntil(
      [&] {
        return IsWindow(notice) && White({client.left + 2, client.top + 2}) &&
               White({client.right - 3, client.bottom - 3}) && White({text.left - 3, text.top}) &&
               DarkPixels(text) >= 10;
      },
      1500);
  drv::Screenshot("busy-notice");
  // FIM_RUN follows the block at once: a notice still there means the screen was read inside it.
  bool blocked = IsWindow(notice);
  EXPECT_TRUE(painted) << "white area and text not on screen during the block; dark pixels: " << DarkPixels(text);
  EXPECT_TRUE(blocked) << "the block ended before the notice was seen painted";

  EXPECT_EQ(drv::Owner(notice), d.main);
  EXPECT_EQ(drv::ActiveOf(d.main), notice);
  EXPECT_TRUE(Above(notice, d.main));
  LONG style = GetWindowLongA(notice, GWL_STYLE);
  EXPECT_EQ(style & kBusyNoticeStyle, kBusyNoticeStyle);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(GetWindowLongA(notice, GWL_EXSTYLE) & (WS_EX_APPWINDOW | WS_EX_TOPMOST), 0);

  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfoA(MonitorFromWindow(d.main, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT frame = drv::WindowRect(notice);
  EXPECT_NEAR(frame.left + frame.right, monitor.rcWork.left + monitor.rcWork.right, 1);
  EXPECT_NEAR(frame.top + frame.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 1);

  EXPECT_EQ(demo::Width(client), drv::TemplatePixelsX(485));
  EXPECT_EQ(demo::Height(client), drv::TemplatePixelsY(60));
  RECT placed = demo::RectInClient(label, notice);
  EXPECT_EQ(placed.left, 45);
  EXPECT_EQ(placed.top, 26);
  RecordProperty("notice_client", std::to_string(demo::Width(client)) + "x" + std::to_string(demo::Height(client)));

  EXPECT_TRUE(demo::WaitDestroyed(notice, kBlockOver)) << "FIM_RUN did not close the notice";
  drv::Settle(d.main);
  EXPECT_TRUE(IsWindow(d.main));
  PostMessageA(d.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
}

// The demo idle behind another program, and its "&Conectar" clicked from outside as automation
// tools do: no window of the demo is active, so the notice has no owner; the box after it still
// belongs to the main window, which takes no input while it is up.
TEST(BusyNotice, OpenedWhileNoWindowOfTheProgramIsActiveItHasNoOwner) {
  demo::Demo d = notice_demo::Start("--then-msginfo");
  ASSERT_TRUE(d.main);
  drv::Process other = drv::Process::Launch("driver_target");
  HWND front = drv::WaitWindow(other.pid(), driver_target::kTitle);
  ASSERT_TRUE(front && drv::Activate(front));
  drv::Settle(d.main);
  ASSERT_EQ(drv::ActiveOf(d.main), nullptr);
  HWND conectar = d.control(notice_demo::kConectar);
  PostMessageA(d.main, WM_COMMAND, MAKEWPARAM(notice_demo::kConectar, BN_CLICKED), reinterpret_cast<LPARAM>(conectar));
  HWND notice = WaitNotice(d);
  ASSERT_TRUE(notice);
  EXPECT_EQ(drv::Owner(notice), nullptr);
  EXPECT_TRUE(IsWindow(notice)) << "read after the block";
  HWND box = drv::WaitMessageBox(d.process.pid(), kBlockOver);
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::MessageText(box), "Conectado");
  EXPECT_EQ(drv::Owner(box), d.main);
  EXPECT_FALSE(drv::Enabled(d.main));
  drv::Dismiss(box);
  EXPECT_TRUE(drv::WaitUntil([&] { return drv::Enabled(d.main); }));
  PostMessageA(d.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
}

TEST(BusyNotice, F4HeldAtFimRunLeavesItOpenOwningTheNextMessageBoxUntilTheMainWindowEnds) {
  demo::Demo d = notice_demo::Start("--then-msginfo");
  ASSERT_TRUE(d.main);
  HWND notice = OpenNoticeWithF4Held(d);
  ASSERT_TRUE(notice);
  HWND box = drv::WaitMessageBox(d.process.pid(), kBlockOver);
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::MessageText(box), "Conectado");
  EXPECT_EQ(drv::Owner(box), notice);
  ASSERT_TRUE(IsWindow(notice));
  EXPECT_TRUE(drv::Visible(notice));
  EXPECT_EQ(drv::Text(notice), notice_demo::kNoticeTitle);

  HWND label = drv::ChildById(notice, notice_demo::kNoticeLabel);
  EXPECT_EQ(drv::Text(label), notice_demo::kNoticeText);
  SIZE extent = demo::TextExtent(notice_demo::kNoticeText, -11);
  RECT r = demo::RectInClient(label, notice);
  EXPECT_EQ(r.left, 45);
  EXPECT_EQ(r.top, 26);
  EXPECT_EQ(demo::Width(r), extent.cx + 2);
  EXPECT_EQ(demo::Height(r), extent.cy);
  RecordProperty("notice_label_size", std::to_string(demo::Width(r)) + "x" + std::to_string(demo::Height(r)));
  drv::Screenshot("busy-notice-left-open");

  drv::Dismiss(box);
  drv::KeyUp(VK_F4);
  drv::Settle(d.main);
  EXPECT_TRUE(IsWindow(notice)) << "nothing may close a notice left open";

  ASSERT_TRUE(drv::Activate(notice));
  drv::Chord({VK_MENU, VK_F4});
  drv::Settle(notice);
  EXPECT_TRUE(IsWindow(notice)) << "Alt+F4 closed the notice";

  // The demo's exit code counts the modeless dialogs left: 0 once the notice went with the main window.
  PostMessageA(d.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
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
    demo::Demo d = notice_demo::Start();
    ASSERT_TRUE(d.main);
    HWND notice = OpenNoticeWithF4Held(d);
    ASSERT_TRUE(notice);
    drv::Settle(d.main);  // past the block and FIM_RUN
    drv::KeyUp(VK_F4);
    drv::Settle(d.main);
    ASSERT_TRUE(IsWindow(notice));
    PostMessageA(notice, c.message, c.wparam, 0);
    EXPECT_TRUE(demo::WaitDestroyed(notice));
    drv::Settle(d.main);
    EXPECT_TRUE(IsWindow(d.main));
    PostMessageA(d.main, WM_CLOSE, 0, 0);
    EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
  }
}

TEST(BusyNotice, ASecondFimRunDoesNothing) {
  demo::Demo d = notice_demo::Start("--twice");
  ASSERT_TRUE(d.main);
  HWND notice = OpenNotice(d);
  ASSERT_TRUE(notice);
  EXPECT_TRUE(demo::WaitDestroyed(notice, kBlockOver));
  drv::Settle(d.main);
  EXPECT_TRUE(IsWindow(d.main) && d.process.Running()) << "the second FIM_RUN ended the program";
  drv::Click(d.control(notice_demo::kFechar));
  EXPECT_EQ(d.process.WaitExit(kExitWait), 0u);
}

}  // namespace
