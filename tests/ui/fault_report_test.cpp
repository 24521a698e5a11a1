// The fault report, through the console's test build: "&Testar" with a drill relay number raises
// a fault (see tests/drill/fault_drill.cpp). Under Wine with real input and the fake controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <vector>

#include "app/window_styles.h"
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
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  DWORD n = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) bytes.append(buffer, n);
  CloseHandle(h);
  return bytes;
}

// The file's last write time, read without opening the file.
std::optional<ULONGLONG> WriteTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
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
  Console c = ui::StartConnected(fake, "each S: send 4f4b", kDrill, folder);
  if (c.main) fake.WaitReceived(1, 10, kWait);
  return c;
}

// Types the relay number (mouse into the field, so the first digit empties it) and presses "&Testar".
void PressTestar(const Console& c, long long relay) {
  drv::Click(c.control(ui::kRele));
  drv::WaitFocus(c.control(ui::kRele));
  drv::Type(std::to_string(relay));
  drv::Settle(c.main);
  drv::Click(c.control(ui::kTestar));
}

HWND WaitReport(const Console& c) { return drv::WaitWindow(c.process.pid(), "Error.log", "#32770"); }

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
  // Esc on `report`, as an operator closes it: the window goes, then the program ends with status 0.
  void EscAndExpectExit(HWND report) {
    drv::Tap(VK_ESCAPE);
    EXPECT_TRUE(drv::WaitGone(report));
    EXPECT_EQ(c.process.WaitExit(10000), std::optional<DWORD>(0));
  }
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
  EXPECT_TRUE(std::regex_match(lines[tail + 3], std::regex(R"(Time:([01]\d|2[0-3]):[0-5]\d:[0-5]\d)")))
      << lines[tail + 3];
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
  RECT r = drv::WindowRect(window);
  for (int y = r.top + 2; y < r.top + 40; y += 2)
    for (int x = r.right - 2; x > r.right - 80; x -= 2)
      if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x, y};
  return std::nullopt;
}

TEST(FaultReport, AnArgumentFaultWritesTheReportShowsItAndTheProgramEndsAfterTheAction) {
  Drill d;
  ASSERT_TRUE(d.Press(9002));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  drv::Settle(report);

  std::string text = ReportOnDisk(d.folder);
  ExpectReport(text, "Error BASE/3012  Argument error: INETSEND", kTestarChain);

  // The window: owned by the main window, at its place, the whole report in the box.
  EXPECT_EQ(drv::Owner(report), d.c.main);
  LONG style = GetWindowLongA(report, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  RECT client = drv::ClientRectScreen(report);
  EXPECT_EQ(client.left, drv::TemplatePixelsX(92));
  EXPECT_EQ(client.top, drv::TemplatePixelsY(61));
  EXPECT_EQ(client.right - client.left, drv::TemplatePixelsX(500));
  EXPECT_EQ(client.bottom - client.top, drv::TemplatePixelsY(500));

  HWND box = drv::ChildById(report, kReportBox);
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::ClassName(box), "Edit");
  EXPECT_EQ(drv::Text(box), text);
  LONG boxStyle = GetWindowLongA(box, GWL_STYLE);
  const LONG want = kReportBoxStyle | WS_TABSTOP;
  EXPECT_EQ(boxStyle & want, want);
  // The edit control turns its border into a sunken edge.
  EXPECT_TRUE((boxStyle & WS_BORDER) || (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_CLIENTEDGE));
  EXPECT_TRUE(drv::WaitFocus(box));
  EXPECT_EQ(SendMessageA(box, EM_GETSEL, 0, 0), 0) << "caret at the start, nothing selected";
  RECT r = drv::WindowRect(box);
  EXPECT_EQ(r.left - client.left, 10);
  EXPECT_EQ(r.top - client.top, 10);
  HWND close = drv::ChildById(report, kCloseButton);
  ASSERT_TRUE(close);
  EXPECT_EQ(drv::Text(close), "Close");
  EXPECT_EQ(GetWindowLongA(close, GWL_STYLE) & WS_TABSTOP, 0);
  r = drv::WindowRect(close);
  EXPECT_EQ(r.left - client.left, 200);
  EXPECT_EQ(r.top - client.top, 460);

  // Light cyan text on black.
  RECT inner;
  GetClientRect(box, &inner);
  MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&inner), 2);
  inner.bottom = inner.top + 40;
  bool painted = drv::WaitUntil([&] {
    std::vector<COLORREF> px = drv::Colours(inner);
    std::size_t black = std::count(px.begin(), px.end(), RGB(0, 0, 0));
    std::size_t cyan = std::count(px.begin(), px.end(), RGB(128, 255, 255));
    // A smoothed font (the system font at some resolutions) blends the two at the letters' edges.
    std::size_t blends = std::count_if(px.begin(), px.end(), [](COLORREF p) {
      int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
      return g == b && std::abs(2 * r - g) <= 2;
    });
    return cyan > 20 && black > px.size() / 2 && blends > px.size() * 9 / 10;
  });
  EXPECT_TRUE(painted);
  drv::Screenshot("fault-report-window");

  // The action waits for the window: the test's own send has not happened yet.
  EXPECT_EQ(d.fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L");
  drv::Click(close);
  EXPECT_TRUE(drv::WaitGone(report));
  EXPECT_EQ(d.fake.WaitReceived(1, 18, kWait).bytes, "@1r1L@1r2L@1r9002S");
  EXPECT_EQ(d.c.process.WaitExit(10000), std::optional<DWORD>(0));
}

TEST(FaultReport, EveryWayOfClosingTheWindowEndsTheProgramAfterTheActionWithStatusZero) {
  struct Way {
    const char* name;
    std::function<void(HWND report)> close;
  };
  const std::vector<Way> ways = {
      {"Close button", [](HWND report) { drv::Click(drv::ChildById(report, kCloseButton)); }},
      {"Esc", [](HWND) { drv::Tap(VK_ESCAPE); }},
      {"close box",
       [](HWND report) {
         std::optional<POINT> at = CloseBox(report);
         ASSERT_TRUE(at) << "no close box found";
         drv::ClickAt(*at);
       }},
      {"Alt+F4",
       [](HWND) {
         drv::Chord({VK_MENU, VK_F4});
       }},
      {"Close button with F4 held",
       [](HWND report) {
         drv::KeyDown(VK_F4);
         drv::Click(drv::ChildById(report, kCloseButton));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Drill d;
    ASSERT_TRUE(d.Press(9002));
    HWND report = d.Report();
    ASSERT_TRUE(report);
    ASSERT_TRUE(drv::WaitFocus(drv::ChildById(report, kReportBox)));
    drv::Tap(VK_RETURN);  // no OK button: Enter ends nothing
    drv::Settle(report);
    EXPECT_TRUE(IsWindow(report) && drv::Visible(report));
    way.close(report);
    EXPECT_TRUE(drv::WaitGone(report));
    EXPECT_EQ(d.fake.WaitReceived(1, 18, kWait).bytes, "@1r1L@1r2L@1r9002S");
    EXPECT_EQ(d.c.process.WaitExit(10000), std::optional<DWORD>(0));
    drv::ReleaseAll();
  }
}

TEST(FaultReport, TwoFaultsInOneActionShowTwoReportsAndTheFileKeepsTheSecond) {
  Drill d;
  ASSERT_TRUE(d.Press(9003));
  HWND first = d.Report();
  ASSERT_TRUE(first);
  EXPECT_EQ(Lines(drv::Text(drv::ChildById(first, kReportBox)))[0], "Error BASE/3012  Argument error: INETSEND");
  drv::Click(drv::ChildById(first, kCloseButton));
  ASSERT_TRUE(drv::WaitGone(first));
  HWND second = d.Report();
  ASSERT_TRUE(second);
  std::string text = ReportOnDisk(d.folder);
  EXPECT_EQ(Lines(text)[0], "Error BASE/3012  Argument error: INETRECV");
  EXPECT_EQ(Lines(text)[1], "Called from ->INETRECV(0)");
  EXPECT_EQ(drv::Text(drv::ChildById(second, kReportBox)), text);
  drv::Tap(VK_ESCAPE);
  EXPECT_TRUE(drv::WaitGone(second));
  EXPECT_EQ(d.fake.WaitReceived(1, 18, kWait).bytes, "@1r1L@1r2L@1r9003S");
  EXPECT_EQ(d.c.process.WaitExit(10000), std::optional<DWORD>(0));
}

// Under the emulator that runs 32-bit programs on the test host (tools/run-tests.sh sets
// RELAY_X86_EMULATED), a hardware fault of the x86 build reaches it as an illegal instruction at
// the faulting instruction: the emulator's signal carries no page-fault trap number for Wine.
bool EmulatedX86(const drv::Process& p) {
  const char* emulated = std::getenv("RELAY_X86_EMULATED");
  BOOL wow64 = FALSE;
  return emulated && std::string(emulated) == "1" && IsWow64Process(p.handle(), &wow64) && wow64;
}

// The first line of a write through a null pointer's report, as the program under test gets it.
std::string NullWriteFault(const drv::Process& p) {
  return EmulatedX86(p) ? R"(Error WINDOWS/29  Illegal instruction at 0x[0-9A-F]{8})"
                        : R"(Error WINDOWS/5  Access violation writing 0x0+ at 0x[0-9A-F]+)";
}

TEST(FaultReport, AnExceptionAbandonsTheActionAndAHardwareFaultEndsTheProgram) {
  struct Case {
    long long relay;
    std::string first;          // a pattern
    std::string firstEmulated;  // the pattern under that emulator, where it differs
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
    const std::string& first = !k.firstEmulated.empty() && EmulatedX86(d.c.process) ? k.firstEmulated : k.first;
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(first))) << lines[0];
    std::vector<std::string> chain(kTestarChain.begin() + 1, kTestarChain.end());
    ExpectReport(text, lines[0], chain);
    drv::Click(drv::ChildById(report, kCloseButton));
    EXPECT_TRUE(drv::WaitGone(report));
    EXPECT_EQ(d.c.process.WaitExit(10000), std::optional<DWORD>(0));
    EXPECT_EQ(d.fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L") << "the test was abandoned before its send";
  }
}

// A second fault while the first report's window is open is written to the file and opens no
// window of its own, and the open window stays until the operator closes it.
TEST(FaultReport, AFaultWhileTheReportWindowIsOpenLeavesThatWindowOpen) {
  struct Case {
    long long relay;
    std::string first;  // a pattern
    std::string sent;   // what the controller has received at the end
  };
  const std::vector<Case> cases = {
      {9006, R"(Error BASE/3012  Argument error: INETSEND)", "@1r1L@1r2L@1r9006S"},
      {9007, "", "@1r1L@1r2L"},  // "": the null write's
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.relay);
    Drill d;
    ASSERT_TRUE(d.Press(k.relay));
    HWND report = d.Report();
    ASSERT_TRUE(report);
    HWND box = drv::ChildById(report, kReportBox);
    std::string shown = drv::Text(box);
    const std::string pattern = k.first.empty() ? NullWriteFault(d.c.process) : k.first;
    EXPECT_TRUE(std::regex_match(Lines(shown)[0], std::regex(pattern))) << shown;
    // The second report, from the drill's timer, replaces the file. Watched without opening the
    // file: an open of ours at the wrong moment would make the program's own write fail.
    const std::string log = d.folder + "\\Error.log";
    const std::optional<ULONGLONG> first = WriteTime(log);
    EXPECT_TRUE(first);
    EXPECT_TRUE(drv::WaitUntil([&] { return WriteTime(log) != first; }, kWait));
    std::optional<std::string> second;
    EXPECT_TRUE(drv::WaitUntil([&] { return (second = ReadFile(log)).has_value(); }, kWait));
    EXPECT_EQ(Lines(second.value_or(""))[0], "Error BASE/3012  Argument error: INETRECV");
    drv::Settled(d.c.main, 2000);
    if (!IsWindow(report) || !drv::Visible(report)) {
      ADD_FAILURE() << "the report window closed by itself";
      continue;
    }
    EXPECT_EQ(drv::Text(box), shown);
    std::vector<HWND> windows = drv::TopWindows(d.c.process.pid());
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(), [](HWND w) { return drv::Text(w) == "Error.log"; }), 1);
    EXPECT_TRUE(d.c.process.Running());
    d.EscAndExpectExit(report);
    EXPECT_EQ(d.fake.ReceivedSoFar(1).bytes, k.sent);
  }
}

// The report of an access violation fails once its window has been closed: the fault handler
// holds what it throws, and the program ends with status 0 as after any hardware fault.
TEST(FaultReport, AnExceptionLeavingTheReportOfAHardwareFaultEndsNothingButTheProgram) {
  Drill d;
  ASSERT_TRUE(d.Press(9008));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  drv::Tap(VK_ESCAPE);
  EXPECT_TRUE(drv::WaitGone(report));
  std::optional<DWORD> status = d.c.process.WaitExit(10000);
  EXPECT_EQ(status, std::optional<DWORD>(0));
  if (!status) {
    EXPECT_EQ(drv::FindTopWindow(d.c.process.pid(), "Error.log"), nullptr) << "a second report window";
    d.c.process.Kill();
  }
  std::string text = ReportOnDisk(d.folder);
  EXPECT_TRUE(std::regex_match(Lines(text)[0], std::regex(NullWriteFault(d.c.process)))) << text;
  EXPECT_EQ(d.fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L");
}

// The console idle behind another program, and a click posted to "&Testar" as automation tools
// do: the report window is owned by the main window, which takes no input while it is up.
TEST(FaultReport, OpenedWhileAnotherProgramIsActiveTheWindowIsOwnedByTheMainWindow) {
  Drill d;
  d.c = StartConnected(d.fake, d.folder);
  ASSERT_TRUE(d.c.main);
  drv::Click(d.c.control(ui::kRele));
  ASSERT_TRUE(drv::WaitFocus(d.c.control(ui::kRele)));
  drv::Type("9002");
  drv::Settle(d.c.main);
  ui::OtherProgram other = ui::BringOtherProgramToFront();
  ASSERT_TRUE(other.main);
  drv::Settle(d.c.main);
  EXPECT_EQ(drv::ActiveOf(d.c.main), nullptr);
  HWND testar = d.c.control(ui::kTestar);
  PostMessageA(d.c.main, WM_COMMAND, MAKEWPARAM(ui::kTestar, BN_CLICKED), reinterpret_cast<LPARAM>(testar));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(drv::Owner(report), d.c.main);
  EXPECT_FALSE(drv::Enabled(d.c.main));
  ASSERT_TRUE(drv::Activate(report));
  d.EscAndExpectExit(report);
  EXPECT_EQ(d.fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L@1r9002S");
}

// The report's date and time are the platform's local time, also when the console starts with a
// TZ variable half a day away from the platform's own zone, which the C runtime would follow.
TEST(FaultReport, TheDateAndTimeAreThePlatformsLocalTimeWhateverTZSays) {
  TIME_ZONE_INFORMATION zone;
  GetTimeZoneInformation(&zone);
  int west = zone.Bias / 60;  // hours behind UTC
  int away = west <= 0 ? west + 12 : west - 12;
  char tz[16];
  std::snprintf(tz, sizeof tz, "XYZ%+d", away);
  struct Unset {
    ~Unset() { SetEnvironmentVariableA("TZ", nullptr); }
  } unset;
  ASSERT_TRUE(SetEnvironmentVariableA("TZ", tz));  // inherited by the console started next

  auto seconds = [](const SYSTEMTIME& t) {
    FILETIME f;
    SystemTimeToFileTime(&t, &f);
    return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000000;
  };
  SYSTEMTIME before;
  GetLocalTime(&before);
  Drill d;
  ASSERT_TRUE(d.Press(9002));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  SYSTEMTIME after;
  GetLocalTime(&after);
  std::vector<std::string> lines = Lines(ReportOnDisk(d.folder));
  ASSERT_GE(lines.size(), 2u);
  SYSTEMTIME shown{};
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "Date:%2d/%2d/%2d", &month, &day, &year), 3);
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "Time:%2d:%2d:%2d", &hour, &minute, &second), 3);
  shown.wYear = static_cast<WORD>(2000 + year);
  shown.wMonth = static_cast<WORD>(month);
  shown.wDay = static_cast<WORD>(day);
  shown.wHour = static_cast<WORD>(hour);
  shown.wMinute = static_cast<WORD>(minute);
  shown.wSecond = static_cast<WORD>(second);
  EXPECT_LE(seconds(before), seconds(shown)) << tz << ": " << lines[lines.size() - 2] << " " << lines.back();
  EXPECT_LE(seconds(shown), seconds(after)) << tz << ": " << lines[lines.size() - 2] << " " << lines.back();
  d.EscAndExpectExit(report);
}

TEST(FaultReport, ADivisionByZeroSettlesToZeroWithNoFileAndNoWindow) {
  Drill d;
  ASSERT_TRUE(d.Press(9001));
  ASSERT_TRUE(ui::WaitFinished(d.c, kWait));
  EXPECT_EQ(ui::ResultsOf(d.c).substr(0, 37), "Enviou comando: @1r9001S\r\nRetorno: OK");
  drv::Settle(d.c.main);
  EXPECT_FALSE(drv::FindTopWindow(d.c.process.pid(), "Error.log"));
  EXPECT_FALSE(ReadFile(d.folder + "\\Error.log"));
  EXPECT_TRUE(d.c.process.Running());
  // And the console goes on as usual.
  PressTestar(d.c, 1);
  EXPECT_EQ(d.fake.WaitReceived(1, 23, kWait).bytes, "@1r1L@1r2L@1r9001S@1r1S");
}

TEST(FaultReport, AReportFileHeldOpenElsewhereIsSkippedAndTheWindowStillShows) {
  Drill d;
  std::string log = d.folder + "\\Error.log";
  // Another program holds the file open without sharing.
  HANDLE held =
      CreateFileA(log.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  WriteFile(held, "old", 3, &n, nullptr);

  ASSERT_TRUE(d.Press(9002));
  HWND report = d.Report();
  ASSERT_TRUE(report);
  EXPECT_EQ(Lines(drv::Text(drv::ChildById(report, kReportBox)))[0], "Error BASE/3012  Argument error: INETSEND");
  d.EscAndExpectExit(report);
  CloseHandle(held);
  EXPECT_EQ(ReadFile(log), std::optional<std::string>("old"));
}

}  // namespace
