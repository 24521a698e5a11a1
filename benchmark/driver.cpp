// The driver of ./bench: measures the console (relaytest.exe) under Wine against raw Winsock
// exchanges made here, against the plain console (plain_console.cpp: the same platform work
// without the window kit) and against the reference dialog (reference_dialog.cpp), all under the
// same Wine, and prints the timing rows of the benchmark's table.
//
//   bench_driver.exe REPETITIONS   (the start-up rows take kStartUpFactor times as many)
//   bench_driver.exe REPETITIONS EMULATED_BUILD   (the folder of the x86 build: its bin and bench)
//
// With EMULATED_BUILD it measures that build's console, plain console and reference dialog, which
// run through the x86 emulator on the test host, for start-up and the relay test only, and prints
// each as a ratio to the reference dialog measured the same way: the emulation's cost is on both
// sides of the ratio, and no absolute figure of it is claimed.
//
// Needs what the UI scenarios need: RELAY_BIN_DIR, a running fake controller (FAKE_CONTROLLER_PORT,
// FAKE_CONTROLLER_CONTROL) and Wine's virtual desktop. The programs of the benchmark sit next to
// this driver.
//
// Clock: QueryPerformanceCounter, read here only (and once by the reference dialog, for the row
// that says so; the counter is the same in every process). Every figure starts just before the
// driver's own call (the release's SendInput, CreateProcess, socket), so Wine's cost of that call
// is counted on both sides of each comparison, and ends when the driver sees the effect:
// - a text: WM_GETTEXT sent and waited for. A program's thread answers it only when it handles
//   messages, which the console does not while a test runs (it blocks in Winsock and paints), so
//   the first answer with the line comes once the action has put it there and returned. One query
//   is outstanding at a time; the "text query" probe row is its round trip.
// - a message box: a pass over the program thread's windows, every 0.1 ms (each pass calls into
//   the Wine server, which the program needs too, so not flat out); the other probe row is a pass.
// - a started program: its window visible, foreground and active, and a repaint requested then
//   served, which its thread does only when idle in its message loop: ready for input. Polled
//   every millisecond, under 1% of a start.
// The series of one measurement run interleaved, one repetition of each in turn, after warm-up
// repetitions that are dropped; rows derived from several series are computed per repetition.
// The relay tests and connects run twice: under the prefix's own settings, which the tests' prefix
// shares (Wine's "Light" theme), and with the theme off, as winecfg's "(No theme)" sets it, since
// Wine's themed scroll bars cost milliseconds per paint and the results box is repainted, scroll
// bars included, three times per test.
#include <winsock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/driver/driver.h"
#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

constexpr int kWarmUp = 3;
// A start is a new process, whose time varies by tens of milliseconds from one to the next: the
// start-up rows of the x64 build take this many times the repetitions, so that their median
// difference resolves a few milliseconds. The emulated starts take seconds each and keep the count.
constexpr int kStartUpFactor = 5;
// The series of the pass with Wine's theme switched off.
const std::string kThemeOff = "theme off ";
// The bound of one wait; a process start under the emulator takes seconds, so there it is longer.
double deadlineMs = 10000;

namespace reference {  // reference_dialog.rc and .cpp
constexpr const char* kTitle = "Bench reference";
enum { kBox = 101, kText = 102, kNotice = 103 };
}  // namespace reference

namespace plain {  // plain_console.rc and .cpp
constexpr const char* kTitle = "Bench plain console";
enum { kPort = 102, kRelay = 103, kConnect = 201, kDisconnect = 202, kTest = 203, kResults = 301 };
}  // namespace plain

double Now() {
  static const double perMs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / perMs;
}

// Busy wait on the clock alone, which needs no call into the Wine server.
void Pause(double ms) {
  double end = Now() + ms;
  while (Now() < end) YieldProcessor();
}

// The UI driver reports its own failures (with a screenshot); any failure ends the run.
void Require(bool ok, const std::string& what) {
  if (!ok || ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) throw std::runtime_error(what);
}

std::string OwnFolder() {
  char path[MAX_PATH];
  std::string s(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  return s.substr(0, s.find_last_of("\\/"));
}

// --- Raw Winsock, the baseline -------------------------------------------------------------------

SOCKET RawConnect() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(FakeController::DevicePort());
  peer.sin_addr.s_addr = inet_addr("127.0.0.1");
  Require(s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0,
          "raw connect to the fake controller failed (error " + std::to_string(WSAGetLastError()) + ")");
  return s;
}

void RawSend(SOCKET s, const std::string& text) {
  Require(send(s, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size()), "raw send failed");
}

// One relay test without the console: the command, then its two bytes.
double RawTest(SOCKET s) {
  char answer[2];
  double start = Now();
  RawSend(s, "@1r1S");
  for (int got = 0; got < 2;) {
    int n = recv(s, answer + got, 2 - got, 0);
    Require(n > 0, "raw receive failed");
    got += n;
  }
  double end = Now();
  Require(answer[0] == 'O' && answer[1] == 'K', "the fake controller did not answer OK");
  return end - start;
}

// A connect without the console: connect, then the two commands.
double RawConnectAndSend() {
  double start = Now();
  SOCKET s = RawConnect();
  RawSend(s, "@1r1L");
  RawSend(s, "@1r2L");
  double end = Now();
  closesocket(s);
  return end - start;
}

// --- Input and probes ----------------------------------------------------------------------------

// Presses the left button on `control` in its active window and waits until the program has
// handled the press, so that the timed part is the release alone. Activation first: a press that
// activates a window can lose the button's capture to a late activation of another window.
void Press(HWND control, HWND window) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Require(drv::Activate(window), "could not activate the window");
    drv::MouseDown(drv::Center(control));
    drv::Settle(window);
    DWORD_PTR state = 0;
    if (SendMessageTimeoutA(control, BM_GETSTATE, 0, 0, SMTO_NORMAL, 5000, &state) && (state & BST_PUSHED)) return;
    RECT client = drv::ClientRectScreen(window);  // the dialog's own background: no button there
    drv::MouseUp(POINT{client.left + 2, client.top + 2});
    drv::Settle(window);
  }
  Require(false, "the button did not stay pushed: " + drv::Describe(control));
}

// The release at `at`, one event. Where it lands is said again: Wine may still move the pointer
// for an earlier move after the press (the echo that the UI driver's input notes describe).
void Release(POINT at) {
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((2LL * (at.x - left) + 1) * 65536 / (2LL * width));
  input.mi.dy = static_cast<LONG>((2LL * (at.y - top) + 1) * 65536 / (2LL * height));
  input.mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  Require(SendInput(1, &input, sizeof input) == 1, "SendInput refused the release");
}

// Press, then the release; the time of the release.
double Click(HWND control, HWND window) {
  Press(control, window);
  double start = Now();
  Release(drv::Center(control));
  return start;
}

bool QueryText(HWND h, std::string& out) {
  char buf[1024];
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_NORMAL,
                           static_cast<UINT>(deadlineMs), &copied))
    return false;
  out.assign(buf, std::min<DWORD_PTR>(copied, sizeof buf - 1));
  return true;
}

// Answers to the text query that showed a test half done: the check that a program answers only
// once its test action has returned.
int midway = 0;

// The relay test's three lines for relay `relay`, as the console and the plain console show them.
double WhenTestShown(HWND box, int relay) {
  std::string first = "Enviou comando: @1r" + std::to_string(relay) + "S";
  std::string head = first + "\r\nRetorno: OK\r\nTempo Total: ";
  std::string text;
  double deadline = Now() + deadlineMs;
  while (Now() < deadline) {
    Require(QueryText(box, text), "the text query got no answer");
    if (text.rfind(head, 0) == 0 && text.size() == head.size() + 8) return Now();
    if (text.rfind(first, 0) == 0) ++midway;
  }
  drv::Fail("the relay test's lines did not come; the last text: \"" + text + "\"");
  Require(false, "no relay test lines");
  return 0;
}

BOOL CALLBACK IsBox(HWND hwnd, LPARAM found) {
  char cls[16], title[32];
  if (!IsWindowVisible(hwnd) || !GetClassNameA(hwnd, cls, sizeof cls) || std::string(cls) != "#32770" ||
      GetWindowTextA(hwnd, title, sizeof title) <= 0 || std::string(title) != "Aviso do Sistema")
    return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// A visible message box "Aviso do Sistema" of the thread.
HWND FindBox(DWORD thread) {
  HWND found = nullptr;
  EnumThreadWindows(thread, IsBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

double WhenBox(DWORD thread, HWND& box) {
  double deadline = Now() + deadlineMs;
  while (Now() < deadline) {
    if ((box = FindBox(thread))) return Now();
    Pause(0.1);
  }
  drv::Fail("no message box came");
  Require(false, "no message box");
  return 0;
}

struct Program {
  drv::Process process;
  HWND window = nullptr;
  double startMs = 0;
  DWORD thread() const { return GetWindowThreadProcessId(window, nullptr); }
  HWND control(int id) const { return drv::ChildById(window, id); }
};

// Starts `path` and waits until its dialog `title` is ready for input (see the top of the file).
Program StartReady(const std::string& path, const std::string& title, const std::string& args = "") {
  Program p;
  double start = Now();
  p.process = drv::Process::Launch(path, args);
  Require(p.process.pid() != 0, "could not start " + path);
  double deadline = start + deadlineMs;
  auto poll = [&](const std::function<bool()>& cond, const char* what) {
    while (!cond()) {
      Require(Now() < deadline, path + ": " + what);
      Sleep(1);
    }
  };
  poll([&] { return (p.window = drv::FindTopWindow(p.process.pid(), title, "#32770")) != nullptr; }, "no window");
  poll([&] { return GetForegroundWindow() == p.window && drv::ActiveOf(p.window) == p.window; }, "not active");
  RedrawWindow(p.window, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  poll([&] { return !GetUpdateRect(p.window, nullptr, FALSE); }, "no repaint");
  p.startMs = Now() - start;
  return p;
}

// The message box `text` of the program, then dismissed.
void Expect(const Program& p, const std::string& text) {
  HWND box = drv::WaitMessageBox(p.process.pid());
  Require(box && drv::MessageText(box) == text, "no message box \"" + text + "\"");
  drv::Dismiss(box);
}

// Dismisses the box just found, which must say `text`, then disconnects with `disconnect`.
void DismissAndDisconnect(const Program& p, HWND box, const std::string& text, int disconnect, int port) {
  Require(drv::MessageText(box) == text, "the message box does not say \"" + text + "\"");
  drv::Dismiss(box);
  drv::Click(p.control(disconnect));
  Expect(p, "Desconectado");
  Require(drv::WaitUntil([&] { return drv::Enabled(p.control(port)); }), "the port field stayed disabled");
}

// Wine's theme for the programs started from now on (uxtheme reads it when a process starts): the
// prefix's own setting, which the test prefixes keep, or off as winecfg's "(No theme)".
void SetTheme(bool on) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot set Wine's theme");
  const char* value = on ? "1" : "0";
  RegSetValueExA(key, "ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), 2);
  RegCloseKey(key);
}

// Types the relay number into `field` as an operator would: a click, then the digit. The console's
// numeric field empties itself at the first digit after a click; a platform field needs the old
// digit taken away first.
void TypeRelay(HWND field, HWND window, int relay, bool emptiesItself) {
  drv::Activate(window);
  drv::Click(field);
  drv::WaitFocus(field);
  if (!emptiesItself) {
    drv::Tap(VK_END);
    drv::Tap(VK_BACK);
  }
  drv::Type(std::to_string(relay));
  drv::Settle(window);
  std::string shown = drv::Text(field);
  shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
  Require(shown == std::to_string(relay), "the relay field shows \"" + shown + "\"");
}

// --- The measurements ----------------------------------------------------------------------------

using Series = std::map<std::string, std::vector<double>>;

struct Paths {
  std::string console, reference, plain;
};

void MeasureStart(Series& s, int reps, const Paths& paths, const std::string& tag = "") {
  for (int i = -kWarmUp; i < reps; ++i) {
    Program c = StartReady(paths.console, ui::kTitle);
    c.process.Kill();
    Program p = StartReady(paths.plain, plain::kTitle, std::to_string(FakeController::DevicePort()));
    p.process.Kill();
    Program r = StartReady(paths.reference, reference::kTitle);
    r.process.Kill();
    if (i < 0) continue;
    s[tag + "start console"].push_back(c.startMs);
    s[tag + "start plain"].push_back(p.startMs);
    s[tag + "start reference"].push_back(r.startMs);
  }
}

// One pass of relay tests and (unless `connects` is false) connects; its series are named with
// `tag` in front.
void MeasureTestAndConnect(Series& s, int reps, const Paths& paths, const std::string& tag, bool connects = true) {
  FakeController fake;
  fake.Clear();
  fake.SetDefault("each S: send 4f4b");
  std::string port = std::to_string(FakeController::DevicePort());

  Program ref = StartReady(paths.reference, reference::kTitle);
  Program pl = StartReady(paths.plain, plain::kTitle, port);
  Program con = StartReady(paths.console, ui::kTitle);
  ui::Console c{std::move(con.process), con.window};
  con.process = drv::Process();
  HWND results = c.control(ui::kRetorno);

  ui::TypePort(c, FakeController::DevicePort());
  drv::Click(c.control(ui::kConectar));
  Require(ui::TakeMessage(c) == "Conectado", "the console did not connect");
  drv::Click(pl.control(plain::kConnect));
  Expect(pl, "Conectado");
  SOCKET raw = RawConnect();

  std::string text;
  for (int i = 0; i < (tag.empty() ? 200 : 0); ++i) {
    double start = Now();
    Require(QueryText(results, text), "the text query got no answer");
    s["probe text"].push_back(Now() - start);
    start = Now();
    FindBox(con.thread());
    s["probe box"].push_back(Now() - start);
  }

  // Relay tests. The relay number alternates, so that each test's text differs from the last.
  int refLines = 0;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int i = -kWarmUp; i < reps; ++i) {
    int relay = (i + kWarmUp) % 2 ? 2 : 1;
    TypeRelay(c.control(ui::kRele), c.main, relay, true);
    TypeRelay(pl.control(plain::kRelay), pl.window, relay, false);

    double rawMs = RawTest(raw);

    double start = Click(c.control(ui::kTestar), c.main);
    double consoleMs = WhenTestShown(results, relay) - start;

    start = Click(pl.control(plain::kTest), pl.window);
    double plainMs = WhenTestShown(pl.control(plain::kResults), relay) - start;

    // The reference's line ends in its clock reading when its click handler ran.
    std::string line = "Linha " + std::to_string(++refLines) + "\r\nTempo Total: 00:00:00\r\n";
    start = Click(ref.control(reference::kText), ref.window);
    double end = 0;
    double deadline = Now() + deadlineMs;
    do {
      Require(QueryText(ref.control(reference::kBox), text), "the text query got no answer");
      end = Now();
      Require(end < deadline, "the reference's line did not come");
    } while (text.rfind(line, 0) != 0);
    double handled = std::stod(text.substr(line.size())) * 1000.0 / static_cast<double>(frequency.QuadPart);

    if (i < 0) continue;
    s[tag + "test raw"].push_back(rawMs);
    s[tag + "test console"].push_back(consoleMs);
    s[tag + "test plain"].push_back(plainMs);
    s[tag + "test reference"].push_back(end - start);
    s[tag + "test reference handled"].push_back(handled - start);
  }
  closesocket(raw);
  if (!connects) return;

  drv::Click(c.control(ui::kDesconectar));
  Require(ui::TakeMessage(c) == "Desconectado", "the console did not disconnect");
  Require(drv::WaitUntil([&] { return drv::Enabled(c.control(ui::kPorta)); }), "the port field stayed disabled");
  drv::Click(pl.control(plain::kDisconnect));
  Expect(pl, "Desconectado");

  Program console{std::move(c.process), c.main};
  for (int i = -kWarmUp; i < reps; ++i) {
    double rawMs = RawConnectAndSend();

    HWND box = nullptr;
    double start = Click(console.control(ui::kConectar), console.window);
    double consoleMs = WhenBox(console.thread(), box) - start;
    DismissAndDisconnect(console, box, "Conectado", ui::kDesconectar, ui::kPorta);

    start = Click(pl.control(plain::kConnect), pl.window);
    double plainMs = WhenBox(pl.thread(), box) - start;
    DismissAndDisconnect(pl, box, "Conectado", plain::kDisconnect, plain::kPort);

    start = Click(ref.control(reference::kNotice), ref.window);
    double refMs = WhenBox(ref.thread(), box) - start;
    drv::Dismiss(box);

    if (i < 0) continue;
    s[tag + "connect raw"].push_back(rawMs);
    s[tag + "connect console"].push_back(consoleMs);
    s[tag + "connect plain"].push_back(plainMs);
    s[tag + "connect reference"].push_back(refMs);
  }
}

// --- The table -----------------------------------------------------------------------------------

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Per repetition: a - b - c... of the named series.
std::vector<double> Less(const Series& s, const std::string& a, std::initializer_list<const char*> others) {
  std::vector<double> out = s.at(a);
  for (const char* o : others)
    for (size_t i = 0; i < out.size(); ++i) out[i] -= s.at(o)[i];
  return out;
}

// A distribution-free 95% interval of the median: the order statistics about n/2 +- 0.98 sqrt(n).
std::pair<double, double> MedianInterval(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const double n = static_cast<double>(v.size()), half = 0.98 * std::sqrt(n);
  const auto at = [&](double rank) {
    return v[static_cast<size_t>(std::clamp(rank, 1.0, n)) - 1];  // ranks from 1
  };
  return {at(std::floor(n / 2 - half)), at(std::ceil(n / 2 + 1 + half))};
}

// Within the noise: the interval of the median of the console's own share reaches down to 0.
void OwnShareTarget(const std::string& what, const std::vector<double>& own) {
  auto [lo, hi] = MedianInterval(own);
  std::printf("# target %s, the console's own share (console - plain) within the noise: median %.1f ms "
              "(95%% interval %.1f to %.1f), %s\n",
              what.c_str(), Median(own), lo, hi, lo <= 0 ? "met" : "missed");
}

void Row(const std::string& name, const std::vector<double>& v, const char* unit = "ms") {
  auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  bool ms = std::string(unit) == "ms";
  std::printf(ms ? "%-62s %9.3f %9.3f %9.3f  %s\n" : "%-62s %9.2f %9.2f %9.2f  %s\n", name.c_str(), Median(v), *lo, *hi,
              unit);
}

// Series `a` minus the others, repetition by repetition.
std::vector<double> Less(const Series& s, const std::string& tag, const char* a,
                         std::initializer_list<const char*> others) {
  std::vector<double> out = s.at(tag + a);
  for (const char* o : others)
    for (size_t i = 0; i < out.size(); ++i) out[i] -= s.at(tag + o)[i];
  return out;
}

void ReportTest(const Series& s, const std::string& tag, const std::string& label) {
  auto at = [&](const char* name) { return s.at(tag + name); };
  auto less = [&](const char* a, std::initializer_list<const char*> others) { return Less(s, tag, a, others); };
  Row("relay test S" + label + ": console, Testar released to line 3 shown", at("test console"));
  Row("relay test S" + label + ": plain console, the same work", at("test plain"));
  Row("relay test S" + label + ": raw send + 2-byte receive", at("test raw"));
  Row("relay test S" + label + ": reference dialog, released to a new line", at("test reference"));
  if (tag.empty()) Row("relay test S: reference dialog, released to its handler", at("test reference handled"));
  Row("relay test S" + label + ": console added (console - raw)", less("test console", {"test raw"}));
  Row("  of which the platform's work under Wine (plain - raw)", less("test plain", {"test raw"}));
  Row("  of which the console's own (console - plain)", less("test console", {"test plain"}));
}

void ReportConnect(const Series& s, const std::string& tag, const std::string& label) {
  auto at = [&](const char* name) { return s.at(tag + name); };
  auto less = [&](const char* a, std::initializer_list<const char*> others) { return Less(s, tag, a, others); };
  Row("connect" + label + ": console, Conectar released to \"Conectado\"", at("connect console"));
  Row("connect" + label + ": plain console, the same work", at("connect plain"));
  Row("connect" + label + ": raw connect + two sends", at("connect raw"));
  Row("connect" + label + ": reference dialog, released to its box", at("connect reference"));
  Row("connect" + label + ": console added (console - box - raw)",
      less("connect console", {"connect reference", "connect raw"}));
  Row("  of which the platform's work under Wine (plain - box - raw)",
      less("connect plain", {"connect reference", "connect raw"}));
  Row("  of which the console's own (console - plain)", less("connect console", {"connect plain"}));
}

void Report(const Series& s, int reps) {
  for (const auto& [name, values] : s) {  // every value in the order measured, for the log
    std::fprintf(stderr, "%s:", name.c_str());
    for (double v : values) std::fprintf(stderr, " %.3f", v);
    std::fprintf(stderr, "\n");
  }
  std::string title =
      "timings, " + std::to_string(reps) + " repetitions each (start-up " + std::to_string(kStartUpFactor * reps) + ")";
  std::printf("%-62s %9s %9s %9s\n", title.c_str(), "median", "min", "max");
  ReportTest(s, "", "");
  auto ratio = [&](const char* a) {
    std::vector<double> out = s.at(a);
    for (size_t i = 0; i < out.size(); ++i) out[i] /= s.at("start reference")[i];
    return out;
  };
  Row("start-up: console, process start to ready for input", s.at("start console"));
  Row("start-up: plain console, the same window", s.at("start plain"));
  Row("start-up: reference dialog (minimal)", s.at("start reference"));
  Row("start-up: ratio console / reference", ratio("start console"), "x");
  Row("  the platform's share under Wine: plain console / reference", ratio("start plain"), "x");
  Row("  the console's own (console - plain)", Less(s, "start console", {"start plain"}));
  ReportConnect(s, "", "");
  ReportTest(s, kThemeOff, " (theme off)");
  ReportConnect(s, kThemeOff, " (theme off)");
  Row("probe: text query round trip (idle console)", s.at("probe text"));
  Row("probe: one pass over a thread's windows for a box", s.at("probe box"));
  std::printf("# text queries answered in the middle of a relay test: %d\n", midway);

  // What the console answers for is its own share over the plain program doing the same platform
  // work; the added times and the start-up ratio are the platform's under Wine, shown above.
  OwnShareTarget("relay test S", Less(s, "test console", {"test plain"}));
  OwnShareTarget("relay test S (theme off)", Less(s, kThemeOff, "test console", {"test plain"}));
  OwnShareTarget("connect", Less(s, "connect console", {"connect plain"}));
  OwnShareTarget("connect (theme off)", Less(s, kThemeOff, "connect console", {"connect plain"}));
  std::vector<double> start = Less(s, "start console", {"start plain"});
  auto [lo, hi] = MedianInterval(start);
  std::printf("# target start-up, the console's own share (console - plain) under 5 ms: median %.1f ms "
              "(95%% interval %.1f to %.1f), %s\n",
              Median(start), lo, hi, Median(start) < 5 ? "met" : "missed");
}

// The emulated build's rows: ratios to its reference dialog, per repetition, never times.
const std::string kEmulated = "x86 ";

void ReportEmulated(const Series& s, int reps) {
  for (const auto& [name, values] : s) {
    std::fprintf(stderr, "%s:", name.c_str());
    for (double v : values) std::fprintf(stderr, " %.3f", v);
    std::fprintf(stderr, "\n");
  }
  auto ratio = [&](const char* a, const char* b) {
    std::vector<double> out = s.at(kEmulated + a);
    for (size_t i = 0; i < out.size(); ++i) out[i] /= s.at(kEmulated + b)[i];
    return out;
  };
  std::string title = "x86 build, emulated: ratios, " + std::to_string(reps) + " repetitions each";
  std::printf("%-62s %9s %9s %9s\n", title.c_str(), "median", "min", "max");
  Row("start-up (x86, emulated): console / reference dialog", ratio("start console", "start reference"), "x");
  Row("  the platform's share: plain console / reference dialog", ratio("start plain", "start reference"), "x");
  Row("relay test S (x86, emulated): console / reference dialog", ratio("test console", "test reference"), "x");
  Row("  the platform's share: plain console / reference dialog", ratio("test plain", "test reference"), "x");
}

}  // namespace

int main(int argc, char** argv) {
  int reps = argc > 1 ? std::atoi(argv[1]) : 0;
  if (reps < 20) {
    std::fprintf(stderr, "usage: bench_driver REPETITIONS [EMULATED_BUILD], REPETITIONS at least 20\n");
    return 2;
  }
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return 1;
  if (argc > 2) {
    std::string build = argv[2];
    Paths paths{build + "\\bin\\relaytest.exe", build + "\\bench\\bench_reference.exe",
                build + "\\bench\\bench_plain_console.exe"};
    deadlineMs = 60000;
    Series s;
    try {
      SetTheme(true);
      MeasureStart(s, reps, paths, kEmulated);
      MeasureTestAndConnect(s, reps, paths, kEmulated, false);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench_driver: %s\n", e.what());
      return 1;
    }
    ReportEmulated(s, reps);
    WSACleanup();
    return 0;
  }
  const char* bin = std::getenv("RELAY_BIN_DIR");
  Paths paths{std::string(bin ? bin : ".") + "\\relaytest.exe", OwnFolder() + "\\bench_reference.exe",
              OwnFolder() + "\\bench_plain_console.exe"};
  Series s;
  try {
    SetTheme(true);
    MeasureStart(s, kStartUpFactor * reps, paths);
    MeasureTestAndConnect(s, reps, paths, "");
    SetTheme(false);
    MeasureTestAndConnect(s, reps, paths, kThemeOff);
    SetTheme(true);
  } catch (const std::exception& e) {
    SetTheme(true);
    std::fprintf(stderr, "bench_driver: %s\n", e.what());
    return 1;
  }
  Report(s, reps);
  WSACleanup();
  return 0;
}
