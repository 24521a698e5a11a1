// The fault report, through the console's test build: "&Testar" with a drill relay number raises
// a fault (see tests/drill/fault_drill.h). Under Wine with real input and the fake controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <vector>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;
const char* const kDrill = "relaytest_drill.exe";
enum : int { kReportBox = 34000, kCloseButton = 34001 };

// A new, empty starting folder for the program, on the prefix's C: drive.
std::string FreshFolder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = std::string(temp) + "relay-fault-" + test->name();
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string log = folder + "\\Error.log";
  SetFileAttributesA(log.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(log.c_str());
  return folder;
}

std::optional<std::string> ReadFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// Started in `folder`, connected to the fake controller (which answers "OK" to "S").
Console StartConnected(FakeController& fake, const std::string& folder) {
  fake.clear();
  fake.script("each S: send 4f4b");
  Console c = ui::Start(kDrill, folder);
  if (!c.main) return c;
  ui::Connect(c);
  fake.wait_received(1, 10, kWait);
  return c;
}

// Types the relay number (mouse into the field, so the first digit empties it) and presses "&Testar".
void PressTestar(const Console& c, long long relay) {
  drv::click(c.control(ui::kRele));
  drv::wait_focus(c.control(ui::kRele));
  drv::type(std::to_string(relay));
  drv::settle(c.main);
  drv::click(c.control(ui::kTestar));
}

HWND WaitReport(const Console& c) { return drv::wait_window(c.process.pid(), "Error.log", "#32770"); }

// One run of the test build in a fresh starting folder, connected to the fake controller.
struct Drill {
  std::string folder = FreshFolder();
  FakeController fake;
  Console c;

  // Starts and connects, then presses "&Testar" with `relay`.
  bool Press(long long relay) {
    c = StartConnected(fake, folder);
    if (!c.main) return false;
    PressTestar(c, relay);
    return true;
  }
  HWND Report() const { return WaitReport(c); }
};

// The report as the file holds it, without its final 0x1A, which is checked here.
std::string ReportOnDisk(const std::string& folder) {
  std::optional<std::string> bytes = ReadFile(folder + "\\Error.log");
  if (!bytes) {
    ADD_FAILURE() << "no Error.log in " << folder;
    return "";
  }
  EXPECT_GE(bytes->size(), 3u);
  EXPECT_EQ(bytes->back(), '\x1A');
  EXPECT_EQ(bytes->find('\x1A'), bytes->size() - 1) << "exactly one 0x1A, at the end";
  bytes->pop_back();
  return *bytes;
}

// First line, then each "Called from " line as a pattern, then the empty line, the version, the
// date and the time lines.
void ExpectReport(const std::string& text, const std::string& first, const std::vector<std::string>& chain) {
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 1 + chain.size() + 4) << text;
  EXPECT_EQ(lines[0], first);
  for (std::size_t i = 0; i < chain.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[1 + i], std::regex("Called from " + chain[i]))) << lines[1 + i];
  std::size_t tail = 1 + chain.size();
  EXPECT_EQ(lines[tail], "");
  EXPECT_TRUE(std::regex_match(lines[tail + 1], std::regex(R"(HwGUI 2\.17 relaytest 1\.0\.0\.0 x(64|86) GCC .{1,60})")))
      << lines[tail + 1];
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "Date:%02d/%02d/%02d", now.wMonth, now.wDay, now.wYear % 100);
  EXPECT_EQ(lines[tail + 2], date);
  EXPECT_TRUE(std::regex_match(lines[tail + 3], std::regex(R"(Time:([01]\d|2[0-3]):[0-5]\d:[0-5]\d)"))) << lines[tail + 3];
}

const std::vector<std::string> kTestarChain = {
    R"(->INETSEND\(0\))",
    R"(Dorvane->INICIA_TESTE\(\d+\))",
    R"(Dorvane->\(b\)MAIN\(\d+\))",
    R"(kit->HButtonEX::Press\(\d+\))",
    R"(kit->HDialog::Activate\(\d+\))",
    R"(Dorvane->MAIN\(\d+\))",
};

// The point of the title bar where the platform has the close box.
std::optional<POINT> CloseBox(HWND window) {
  RECT r = drv::window_rect(window);
  for (int y = r.top + 2; y < r.top + 40; y += 2)
    for (int x = r.right - 2; x > r.right - 80; x -= 2)
      if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x, y};
  return std::nullopt;
}

// Colours of a screen rectangle, row by row.
std::vector<COLORREF> Grab(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bitmap);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(mem, old);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
  std::vector<DWORD> raw(static_cast<std::size_t>(w) * h);
  GetDIBits(mem, bitmap, 0, h, raw.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  std::vector<COLORREF> out;
  for (DWORD px : raw) out.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
  return out;
}

TEST(FaultReport, AnArgumentFaultWritesTheReportShowsItAndTheProgramEndsAfterTheAction) {
  Drill d;
  ASSERT_TRUE(d.Press(9002));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  drv::settle(report);

  std::string text = ReportOnDisk(d.folder);
  ExpectReport(text, "Error BASE/3012  Argument error: INETSEND", kTestarChain);

  // The window: owned by the main window, at its place, the whole report in the box.
  EXPECT_EQ(drv::owner(report), d.c.main);
  LONG style = GetWindowLongA(report, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  // Pixels to dialog units in whole numbers, and back the platform's way.
  LONG units = GetDialogBaseUnits();
  auto across = [bx = LOWORD(units)](int px) { return MulDiv(px * 4 / bx, bx, 4); };
  auto down = [by = HIWORD(units)](int px) { return MulDiv(px * 8 / by, by, 8); };
  RECT client = drv::client_rect_screen(report);
  EXPECT_EQ(client.left, across(92));
  EXPECT_EQ(client.top, down(61));
  EXPECT_EQ(client.right - client.left, across(500));
  EXPECT_EQ(client.bottom - client.top, down(500));

  HWND box = drv::child_by_id(report, kReportBox);
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::class_name(box), "Edit");
  EXPECT_EQ(drv::text(box), text);
  LONG boxStyle = GetWindowLongA(box, GWL_STYLE);
  const LONG want = ES_MULTILINE | ES_READONLY | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP;
  EXPECT_EQ(boxStyle & want, want);
  // The edit control turns its border into a sunken edge.
  EXPECT_TRUE((boxStyle & WS_BORDER) || (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
  EXPECT_TRUE(drv::wait_focus(box));
  EXPECT_EQ(SendMessageA(box, EM_GETSEL, 0, 0), 0) << "caret at the start, nothing selected";
  RECT r = drv::window_rect(box);
  EXPECT_EQ(r.left - client.left, 10);
  EXPECT_EQ(r.top - client.top, 10);
  HWND close = drv::child_by_id(report, kCloseButton);
  ASSERT_TRUE(close);
  EXPECT_EQ(drv::text(close), "Close");
  EXPECT_EQ(GetWindowLongA(close, GWL_STYLE) & WS_TABSTOP, 0);
  r = drv::window_rect(close);
  EXPECT_EQ(r.left - client.left, 200);
  EXPECT_EQ(r.top - client.top, 460);

  // Light cyan text on black.
  RECT inner;
  GetClientRect(box, &inner);
  MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&inner), 2);
  inner.bottom = inner.top + 40;
  bool painted = drv::wait_until([&] {
    std::vector<COLORREF> px = Grab(inner);
    std::size_t black = std::count(px.begin(), px.end(), RGB(0, 0, 0));
    std::size_t cyan = std::count(px.begin(), px.end(), RGB(128, 255, 255));
    return cyan > 20 && black > px.size() / 2 && black + cyan > px.size() * 9 / 10;
  });
  EXPECT_TRUE(painted);
  drv::screenshot("fault-report-window");

  // The action waits for the window: the test's own send has not happened yet.
  EXPECT_EQ(d.fake.received(1).bytes, "@1r1L@1r2L");
  drv::click(close);
  EXPECT_TRUE(drv::wait_gone(report));
  EXPECT_EQ(d.fake.wait_received(1, 18, kWait).bytes, "@1r1L@1r2L@1r9002S");
  EXPECT_EQ(d.c.process.wait_exit(10000), std::optional<DWORD>(0));
}

TEST(FaultReport, EveryWayOfClosingTheWindowEndsTheProgramAfterTheActionWithStatusZero) {
  struct Way {
    const char* name;
    std::function<void(HWND report)> close;
  };
  const std::vector<Way> ways = {
      {"Close button", [](HWND report) { drv::click(drv::child_by_id(report, kCloseButton)); }},
      {"Esc", [](HWND) { drv::tap(VK_ESCAPE); }},
      {"close box",
       [](HWND report) {
         std::optional<POINT> at = CloseBox(report);
         ASSERT_TRUE(at) << "no close box found";
         drv::click_at(*at);
       }},
      {"Alt+F4", [](HWND) { drv::chord({VK_MENU, VK_F4}); }},
      {"Close button with F4 held",
       [](HWND report) {
         drv::key_down(VK_F4);
         drv::click(drv::child_by_id(report, kCloseButton));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Drill d;
    ASSERT_TRUE(d.Press(9002));
    HWND report = d.Report();
    ASSERT_TRUE(report);
    ASSERT_TRUE(drv::wait_focus(drv::child_by_id(report, kReportBox)));
    drv::tap(VK_RETURN);  // no OK button: Enter ends nothing
    drv::settle(report);
    EXPECT_TRUE(IsWindow(report) && drv::visible(report));
    way.close(report);
    EXPECT_TRUE(drv::wait_gone(report));
    EXPECT_EQ(d.fake.wait_received(1, 18, kWait).bytes, "@1r1L@1r2L@1r9002S");
    EXPECT_EQ(d.c.process.wait_exit(10000), std::optional<DWORD>(0));
    drv::release_all();
  }
}

TEST(FaultReport, TwoFaultsInOneActionShowTwoReportsAndTheFileKeepsTheSecond) {
  Drill d;
  ASSERT_TRUE(d.Press(9003));
  HWND first = d.Report();
  ASSERT_TRUE(first);
  EXPECT_EQ(Lines(drv::text(drv::child_by_id(first, kReportBox)))[0], "Error BASE/3012  Argument error: INETSEND");
  drv::click(drv::child_by_id(first, kCloseButton));
  ASSERT_TRUE(drv::wait_gone(first));
  HWND second = d.Report();
  ASSERT_TRUE(second);
  std::string text = ReportOnDisk(d.folder);
  EXPECT_EQ(Lines(text)[0], "Error BASE/3012  Argument error: INETRECV");
  EXPECT_EQ(Lines(text)[1], "Called from ->INETRECV(0)");
  EXPECT_EQ(drv::text(drv::child_by_id(second, kReportBox)), text);
  drv::tap(VK_ESCAPE);
  EXPECT_TRUE(drv::wait_gone(second));
  EXPECT_EQ(d.fake.wait_received(1, 18, kWait).bytes, "@1r1L@1r2L@1r9003S");
  EXPECT_EQ(d.c.process.wait_exit(10000), std::optional<DWORD>(0));
}

// Under the emulator that runs 32-bit programs on the test host (tools/run-tests.sh sets
// RELAY_X86_EMULATED), a hardware fault of the x86 build reaches it as an illegal instruction at
// the faulting instruction: the emulator's signal carries no page-fault trap number for Wine.
bool EmulatedX86(const drv::Process& p) {
  const char* emulated = std::getenv("RELAY_X86_EMULATED");
  BOOL wow64 = FALSE;
  return emulated && std::string(emulated) == "1" && IsWow64Process(p.handle(), &wow64) && wow64;
}

TEST(FaultReport, AnExceptionAbandonsTheActionAndAHardwareFaultEndsTheProgram) {
  struct Case {
    long long relay;
    std::string first;           // a pattern
    std::string first_emulated;  // the pattern under that emulator, where it differs
  };
  const std::vector<Case> cases = {
      {9004, R"(Error C\+\+/0  std::runtime_error: fault drill)", ""},
      {9005, R"(Error WINDOWS/5  Access violation writing 0x0+ at 0x[0-9A-F]+)",
       R"(Error WINDOWS/29  Illegal instruction at 0x[0-9A-F]{8})"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.relay);
    Drill d;
    ASSERT_TRUE(d.Press(k.relay));
    HWND report = d.Report();
    ASSERT_TRUE(report);
    std::string text = ReportOnDisk(d.folder);
    std::vector<std::string> lines = Lines(text);
    const std::string& first = !k.first_emulated.empty() && EmulatedX86(d.c.process) ? k.first_emulated : k.first;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(first))) << lines[0];
    std::vector<std::string> chain(kTestarChain.begin() + 1, kTestarChain.end());
    ExpectReport(text, lines[0], chain);
    drv::click(drv::child_by_id(report, kCloseButton));
    EXPECT_TRUE(drv::wait_gone(report));
    EXPECT_EQ(d.c.process.wait_exit(10000), std::optional<DWORD>(0));
    EXPECT_EQ(d.fake.received(1).bytes, "@1r1L@1r2L") << "the test was abandoned before its send";
  }
}

TEST(FaultReport, ADivisionByZeroSettlesToZeroWithNoFileAndNoWindow) {
  Drill d;
  ASSERT_TRUE(d.Press(9001));
  HWND results = d.c.control(ui::kRetorno);
  ASSERT_TRUE(drv::wait_until([&] { return drv::text(results).find("Tempo Total: ") != std::string::npos; }, kWait));
  EXPECT_EQ(drv::text(results).substr(0, 37), "Enviou comando: @1r9001S\r\nRetorno: OK");
  drv::settle(d.c.main);
  EXPECT_FALSE(drv::find_window(d.c.process.pid(), "Error.log"));
  EXPECT_FALSE(ReadFile(d.folder + "\\Error.log"));
  EXPECT_TRUE(d.c.process.running());
  // And the console goes on as usual.
  PressTestar(d.c, 1);
  EXPECT_EQ(d.fake.wait_received(1, 23, kWait).bytes, "@1r1L@1r2L@1r9001S@1r1S");
}

TEST(FaultReport, AReportFileHeldOpenElsewhereIsSkippedAndTheWindowStillShows) {
  Drill d;
  std::string log = d.folder + "\\Error.log";
  // Another program holds the file open without sharing.
  HANDLE held = CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(held, "old", 3, &n, nullptr);

  ASSERT_TRUE(d.Press(9002));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(Lines(drv::text(drv::child_by_id(report, kReportBox)))[0], "Error BASE/3012  Argument error: INETSEND");
  drv::tap(VK_ESCAPE);
  EXPECT_TRUE(drv::wait_gone(report));
  EXPECT_EQ(d.c.process.wait_exit(10000), std::optional<DWORD>(0));
  CloseHandle(held);
  EXPECT_EQ(ReadFile(log), std::optional<std::string>("old"));
}

}  // namespace
