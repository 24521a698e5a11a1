#include "driver/driver.h"
#include "driver/detail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "kit/logic/dialog_units.h"

namespace drv {
namespace {

// A target that takes longer than this to answer a message counts as hung.
constexpr UINT kAnswerMs = 5000;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string OwnFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  size_t cut = s.find_last_of("\\/");
  return cut == std::string::npos ? "." : s.substr(0, cut);
}

bool IsAbsolute(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string Hex(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// Text without failing: for descriptions and lookups, where a silent target must not add failures.
bool TryText(HWND hwnd, UINT timeoutMs, std::string& out) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &length)) return false;
  std::string buf(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                           timeoutMs, &copied))
    return false;
  buf.resize(copied < buf.size() ? copied : buf.size() - 1);
  out = std::move(buf);
  return true;
}

// Caption as stored by the system: never sends a message, so a hung program cannot stall a search.
std::string Caption(HWND hwnd) {
  char buf[1024];
  int n = GetWindowTextA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::string WindowsOf(DWORD pid) {
  std::string out;
  for (HWND w : TopWindows(pid, false)) {
    out += "\n    " + Describe(w) + (IsWindowVisible(w) ? "" : " (hidden)");
  }
  return out.empty() ? " none" : out;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "driver";
  return std::string(info->test_suite_name()) + "-" + info->name();
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

std::string lastFailure;
std::string failureTest;
int failureCount = 0;

}  // namespace

Process Process::Launch(const std::string& exe, const std::string& args, const std::string& cwd) {
  std::string path = exe;
  if (!IsAbsolute(path)) {
    std::string dir = Env("RELAY_BIN_DIR");
    path = (dir.empty() ? OwnFolder() : dir) + "\\" + exe;
  }
  size_t base = path.find_last_of("\\/");
  if (path.find('.', base == std::string::npos ? 0 : base) == std::string::npos) path += ".exe";
  std::string command = "\"" + path + "\"" + (args.empty() ? "" : " " + args);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Wine's process creation now and then fails with ERROR_INTERNAL_ERROR on a loaded machine (the
  // new process ended before its start was done); nothing of it is left running, so try again.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       cwd.empty() ? nullptr : cwd.c_str(), &startup, &info))
      break;
    DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      Fail("could not start " + command + " (error " + std::to_string(error) + ")");
      return {};
    }
    Sleep(500);
  }
  CloseHandle(info.hThread);
  Process p;
  p.handle_ = info.hProcess;
  p.pid_ = info.dwProcessId;
  return p;
}

Process::Process(Process&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), pid_(std::exchange(other.pid_, 0)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Kill();
    if (handle_) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

Process::~Process() {
  Kill();
  if (handle_) CloseHandle(handle_);
}

bool Process::Running() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::WaitExit(int timeoutMs) {
  if (!handle_ || WaitForSingleObject(handle_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(handle_, &code)) return std::nullopt;
  return code;
}

void Process::Kill() {
  if (!Running()) return;
  TerminateProcess(handle_, 1);
  WaitForSingleObject(handle_, 10000);
}

bool WaitUntil(const std::function<bool()>& cond, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(10);
  }
}

std::vector<HWND> TopWindows(DWORD pid, bool visibleOnly) {
  struct Search {
    DWORD pid;
    bool visibleOnly;
    std::vector<HWND> found;
  } search{pid, visibleOnly, {}};
  struct Callback {
    static BOOL CALLBACK Each(HWND hwnd, LPARAM lp) {
      auto* s = reinterpret_cast<Search*>(lp);
      DWORD ownerPid = 0;
      GetWindowThreadProcessId(hwnd, &ownerPid);
      if (ownerPid == s->pid && (!s->visibleOnly || IsWindowVisible(hwnd))) s->found.push_back(hwnd);
      return TRUE;
    }
  };
  EnumWindows(Callback::Each, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindTopWindow(DWORD pid, const std::string& title, const char* cls) {
  for (HWND hwnd : TopWindows(pid, true)) {
    if (cls && ClassName(hwnd) != cls) continue;
    if (!title.empty() && Caption(hwnd) != title) continue;
    return hwnd;
  }
  return nullptr;
}

HWND WaitWindow(DWORD pid, const std::string& title, const char* cls, int timeoutMs) {
  HWND found = nullptr;
  if (WaitUntil([&] { return (found = FindTopWindow(pid, title, cls)) != nullptr; }, timeoutMs)) return found;
  Fail("no window \"" + title + "\"" + (cls ? std::string(" of class \"") + cls + "\"" : std::string()) +
       " of process " + std::to_string(pid) + " within " + std::to_string(timeoutMs) +
       " ms; its windows:" + WindowsOf(pid));
  return nullptr;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND ChildById(HWND parent, int id) {
  for (HWND hwnd : Children(parent)) {
    if (GetDlgCtrlID(hwnd) == id) return hwnd;
  }
  return nullptr;
}

std::string Text(HWND hwnd) {
  std::string out;
  if (!TryText(hwnd, kAnswerMs, out)) {
    Fail("could not read the text of " + Describe(hwnd) +
         (IsWindow(hwnd) ? ": no answer within " + std::to_string(kAnswerMs) + " ms" : std::string()));
  }
  return out;
}

std::string ClassName(HWND hwnd) {
  char buf[256];
  int n = GetClassNameA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

bool Enabled(HWND hwnd) { return IsWindowEnabled(hwnd) != FALSE; }
bool Visible(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }

RECT WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT ClientRectScreen(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

namespace {
kit::BaseUnits DialogBaseUnits() {
  LONG units = GetDialogBaseUnits();
  return {LOWORD(units), HIWORD(units)};
}
}  // namespace

int TemplatePixelsX(int pixels) {
  return kit::PixelsX(kit::DialogUnitsX(pixels, DialogBaseUnits()), DialogBaseUnits());
}
int TemplatePixelsY(int pixels) {
  return kit::PixelsY(kit::DialogUnitsY(pixels, DialogBaseUnits()), DialogBaseUnits());
}

HWND Owner(HWND hwnd) { return GetWindow(hwnd, GW_OWNER); }

namespace {
GUITHREADINFO ThreadInfo(HWND hwnd) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
  if (!tid || !GetGUIThreadInfo(tid, &info)) return GUITHREADINFO{};
  return info;
}
}  // namespace

HWND FocusOf(HWND anyWindowOfThread) { return ThreadInfo(anyWindowOfThread).hwndFocus; }
HWND ActiveOf(HWND anyWindowOfThread) { return ThreadInfo(anyWindowOfThread).hwndActive; }
HWND Foreground() { return GetForegroundWindow(); }

bool WaitFocus(HWND expected, int timeoutMs) {
  if (WaitUntil([&] { return FocusOf(expected) == expected; }, timeoutMs)) return true;
  Fail("the focus did not reach " + Describe(expected) + " within " + std::to_string(timeoutMs) + " ms; it is on " +
       Describe(FocusOf(expected)));
  return false;
}

bool WaitText(HWND window, const std::string& expected, int timeoutMs) {
  std::string last;
  if (WaitUntil([&] { return TryText(window, kAnswerMs, last) && last == expected; }, timeoutMs)) return true;
  Fail("the text of " + Describe(window) + " did not become \"" + expected + "\" within " + std::to_string(timeoutMs) +
       " ms");
  return false;
}

bool WaitGone(HWND window, int timeoutMs) {
  if (WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs)) return true;
  Fail(Describe(window) + " is still on screen after " + std::to_string(timeoutMs) + " ms");
  return false;
}

namespace {

// Visible windows of the thread, top-level ones and their children.
std::vector<HWND> ThreadWindows(DWORD tid) {
  std::vector<HWND> found;
  EnumThreadWindows(tid, Collect, reinterpret_cast<LPARAM>(&found));
  std::vector<HWND> all;
  for (HWND top : found) {
    if (!IsWindowVisible(top)) continue;
    all.push_back(top);
    for (HWND child : Children(top)) all.push_back(child);
  }
  return all;
}

// Invalidates the client area (no erase, so nothing on screen changes) and tells whether that left
// an update region, i.e. a WM_PAINT to come. Hidden, minimised or fully covered windows cannot hold one.
bool Arm(HWND hwnd) {
  RECT r{};
  if (!IsWindowVisible(hwnd) || IsIconic(GetAncestor(hwnd, GA_ROOT)) || !GetClientRect(hwnd, &r) || IsRectEmpty(&r))
    return false;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  return GetUpdateRect(hwnd, nullptr, FALSE) != FALSE;
}

bool PollFast(const std::function<bool()>& cond, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (!cond()) {
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(1);
  }
  return true;
}

}  // namespace

// A thread takes sent messages first, then posted ones, then input, and WM_PAINT only when none of
// these is left. So a WM_NULL round trip proves nothing about queued input (Wine answers it before
// reading a key just sent), but a paint request that has been served does: the thread got through
// every input event queued for it and every message those posted (WM_CHAR after a key). The request
// goes to the top-level window: controls repaint themselves at once while handling input (a pressed
// button), which would serve it early. Wine queues SendInput events before SendInput returns, so no
// wait is needed before arming. Without a window that can hold the request, WM_NULL round trips a
// few milliseconds apart are the fallback.
bool detail::Drain(HWND target, DWORD timeoutMs, std::string* why) {
  DWORD tid = GetWindowThreadProcessId(target, nullptr);
  if (!tid) return true;
  HWND marker = nullptr;
  for (HWND candidate : {GetAncestor(target, GA_ROOT), target}) {
    if (candidate && GetWindowThreadProcessId(candidate, nullptr) == tid && Arm(candidate)) {
      marker = candidate;
      break;
    }
  }
  if (!marker) {
    for (HWND candidate : ThreadWindows(tid)) {
      if (Arm(candidate)) {
        marker = candidate;
        break;
      }
    }
  }
  if (marker && !PollFast([&] { return !IsWindow(marker) || !GetUpdateRect(marker, nullptr, FALSE); }, timeoutMs)) {
    if (why) *why = "did not get through its input within " + std::to_string(timeoutMs) + " ms";
    return false;
  }
  int rounds = marker ? 1 : 3;
  HWND hwnd = target;
  for (int round = 0; round < rounds; ++round) {
    if (!marker) Sleep(5);
    DWORD_PTR ignored = 0;
    while (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &ignored)) {
      if (IsWindow(hwnd)) {
        if (why) *why = "did not answer within " + std::to_string(timeoutMs) + " ms";
        return false;
      }
      // The input closed the window: keep settling on what its thread has left.
      std::vector<HWND> left = ThreadWindows(tid);
      if (left.empty()) return true;
      hwnd = left.front();
    }
  }
  return true;
}

void Settle(HWND target) {
  std::string why;
  if (!detail::Drain(target, kAnswerMs, &why)) Fail("Settle: the thread of " + Describe(target) + " " + why);
}

bool Settled(HWND target, int timeoutMs) { return detail::Drain(target, static_cast<DWORD>(timeoutMs)); }

bool Activate(HWND hwnd, int timeoutMs) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) {
    Fail("Activate: " + Describe(hwnd) + " is not a window");
    return false;
  }
  int tries = 0;
  bool done = WaitUntil(
      [&] {
        if (GetForegroundWindow() == root && ActiveOf(root) == root) return true;
        if (tries++ % 10 == 0) SetForegroundWindow(root);
        return false;
      },
      timeoutMs);
  // The thread reports itself active before it has handled WM_ACTIVATE, where the focus is set.
  if (!done) {
    Fail("Activate: " + Describe(root) + " did not become the active window within " + std::to_string(timeoutMs) +
         " ms; the foreground window is " + Describe(GetForegroundWindow()));
    return false;
  }
  std::string why;
  if (!detail::Drain(root, kAnswerMs, &why)) {
    Fail("Activate: " + Describe(root) + " became active, but its thread " + why);
    return false;
  }
  return true;
}

HWND WaitMessageBox(DWORD pid, int timeoutMs, const std::string& title) {
  HWND found = nullptr;
  if (WaitUntil([&] { return (found = FindTopWindow(pid, title, "#32770")) != nullptr; }, timeoutMs)) return found;
  Fail("no message box \"" + title + "\" of process " + std::to_string(pid) + " within " + std::to_string(timeoutMs) +
       " ms; its windows:" + WindowsOf(pid));
  return nullptr;
}

// Windows numbers the message control 0xFFFF, Wine 100; what both share is that it is the one
// static control that is not the icon.
std::string MessageText(HWND box) {
  HWND message = nullptr;
  for (HWND child : Children(box)) {
    if (_stricmp(ClassName(child).c_str(), "Static") != 0) continue;
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    if (GetDlgCtrlID(child) == 0xFFFF) {
      message = child;
      break;
    }
    if (!message) message = child;
  }
  if (!message) {
    Fail("MessageText: " + Describe(box) + " has no static message control");
    return "";
  }
  return Text(message);
}

void Dismiss(HWND box) {
  if (!IsWindow(box)) {
    Fail("Dismiss: the message box " + Hex(box) + " is already gone");
    return;
  }
  if (!Activate(box)) return;
  // With no focus in the box, Enter would reach it as a system key and press nothing.
  if (!WaitUntil([&] {
        HWND focus = FocusOf(box);
        return focus == box || IsChild(box, focus);
      })) {
    Fail("Dismiss: the focus is not in " + Describe(box) + " but on " + Describe(FocusOf(box)));
    return;
  }
  Tap(VK_RETURN);
  // Destroyed, not just hidden: by then MessageBox has returned in the program.
  if (!WaitUntil([&] { return !IsWindow(box); }, 5000)) {
    Fail("Dismiss: " + Describe(box) + " still exists 5000 ms after Enter");
  }
}

void Fail(const std::string& message) {
  std::string test = CurrentTestName();
  if (test != failureTest) {
    failureTest = test;
    failureCount = 0;
  }
  std::string name = test + "-failure";
  if (++failureCount > 1) name += '-' + std::to_string(failureCount);
  Screenshot(name);
  lastFailure = ScreenshotPath(name);
  ADD_FAILURE() << message << "\n  screenshot: " << lastFailure;
}

std::string LastFailureScreenshot() { return lastFailure; }

std::string Describe(HWND hwnd) {
  if (!hwnd) return "no window";
  if (!IsWindow(hwnd)) return "window " + Hex(hwnd) + " (destroyed)";
  std::string out = "window " + Hex(hwnd) + " class \"" + ClassName(hwnd) + "\"";
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) out += " id " + std::to_string(GetDlgCtrlID(hwnd));
  std::string t;
  if (!TryText(hwnd, 500, t)) t = Caption(hwnd);
  return out + " text \"" + t + "\"";
}

}  // namespace drv
