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

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string own_folder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  size_t cut = s.find_last_of("\\/");
  return cut == std::string::npos ? "." : s.substr(0, cut);
}

bool is_absolute(const std::string& path) {
  return (path.size() > 1 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

std::string hex(const void* p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return buf;
}

// Text without failing: for descriptions and lookups, where a silent target must not add failures.
bool try_text(HWND hwnd, UINT timeout_ms, std::string& out) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeout_ms, &length)) return false;
  std::string buf(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                           timeout_ms, &copied))
    return false;
  buf.resize(copied < buf.size() ? copied : buf.size() - 1);
  out = std::move(buf);
  return true;
}

// Caption as stored by the system: never sends a message, so a hung program cannot stall a search.
std::string caption(HWND hwnd) {
  char buf[1024];
  int n = GetWindowTextA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::string windows_of(DWORD pid) {
  std::string out;
  for (HWND w : top_windows(pid, false)) {
    out += "\n    " + describe(w) + (IsWindowVisible(w) ? "" : " (hidden)");
  }
  return out.empty() ? " none" : out;
}

std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!info) return "driver";
  return std::string(info->test_suite_name()) + "-" + info->name();
}

BOOL CALLBACK collect(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}

std::string last_failure;
std::string failure_test;
int failure_count = 0;

}  // namespace

Process Process::launch(const std::string& exe, const std::string& args, const std::string& cwd) {
  std::string path = exe;
  if (!is_absolute(path)) {
    std::string dir = env("RELAY_BIN_DIR");
    path = (dir.empty() ? own_folder() : dir) + "\\" + exe;
  }
  size_t base = path.find_last_of("\\/");
  if (path.find('.', base == std::string::npos ? 0 : base) == std::string::npos) path += ".exe";
  std::string command = "\"" + path + "\"" + (args.empty() ? "" : " " + args);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &startup, &info)) {
    fail("could not start " + command + " (error " + std::to_string(GetLastError()) + ")");
    return {};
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
    kill();
    if (handle_) CloseHandle(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    pid_ = std::exchange(other.pid_, 0);
  }
  return *this;
}

Process::~Process() {
  kill();
  if (handle_) CloseHandle(handle_);
}

bool Process::running() const { return handle_ && WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::wait_exit(int timeout_ms) {
  if (!handle_ || WaitForSingleObject(handle_, timeout_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!GetExitCodeProcess(handle_, &code)) return std::nullopt;
  return code;
}

void Process::kill() {
  if (!running()) return;
  TerminateProcess(handle_, 1);
  WaitForSingleObject(handle_, 10000);
}

bool wait_until(const std::function<bool()>& cond, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sleep(10);
  }
}

std::vector<HWND> top_windows(DWORD pid, bool visible_only) {
  struct Search {
    DWORD pid;
    bool visible_only;
    std::vector<HWND> found;
  } search{pid, visible_only, {}};
  struct Callback {
    static BOOL CALLBACK each(HWND hwnd, LPARAM lp) {
      auto* s = reinterpret_cast<Search*>(lp);
      DWORD owner_pid = 0;
      GetWindowThreadProcessId(hwnd, &owner_pid);
      if (owner_pid == s->pid && (!s->visible_only || IsWindowVisible(hwnd))) s->found.push_back(hwnd);
      return TRUE;
    }
  };
  EnumWindows(Callback::each, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND find_window(DWORD pid, const std::string& title, const char* cls) {
  for (HWND hwnd : top_windows(pid, true)) {
    if (cls && class_name(hwnd) != cls) continue;
    if (!title.empty() && caption(hwnd) != title) continue;
    return hwnd;
  }
  return nullptr;
}

HWND wait_window(DWORD pid, const std::string& title, const char* cls, int timeout_ms) {
  HWND found = nullptr;
  if (wait_until([&] { return (found = find_window(pid, title, cls)) != nullptr; }, timeout_ms)) return found;
  fail("no window \"" + title + "\"" + (cls ? std::string(" of class \"") + cls + "\"" : std::string()) +
       " of process " + std::to_string(pid) + " within " + std::to_string(timeout_ms) +
       " ms; its windows:" + windows_of(pid));
  return nullptr;
}

std::vector<HWND> children(HWND parent) {
  std::vector<HWND> found;
  EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND child_by_id(HWND parent, int id) {
  for (HWND hwnd : children(parent)) {
    if (GetDlgCtrlID(hwnd) == id) return hwnd;
  }
  return nullptr;
}

std::string text(HWND hwnd) {
  std::string out;
  if (!try_text(hwnd, kAnswerMs, out)) {
    fail("could not read the text of " + describe(hwnd) +
         (IsWindow(hwnd) ? ": no answer within " + std::to_string(kAnswerMs) + " ms" : std::string()));
  }
  return out;
}

std::string class_name(HWND hwnd) {
  char buf[256];
  int n = GetClassNameA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

bool enabled(HWND hwnd) { return IsWindowEnabled(hwnd) != FALSE; }
bool visible(HWND hwnd) { return IsWindowVisible(hwnd) != FALSE; }

RECT window_rect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT client_rect_screen(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

namespace {
kit::BaseUnits base_units() {
  LONG units = GetDialogBaseUnits();
  return {LOWORD(units), HIWORD(units)};
}
}  // namespace

int template_pixels_x(int pixels) { return kit::PixelsX(kit::DialogUnitsX(pixels, base_units()), base_units()); }
int template_pixels_y(int pixels) { return kit::PixelsY(kit::DialogUnitsY(pixels, base_units()), base_units()); }

HWND owner(HWND hwnd) { return GetWindow(hwnd, GW_OWNER); }

namespace {
GUITHREADINFO thread_info(HWND hwnd) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  DWORD tid = GetWindowThreadProcessId(hwnd, nullptr);
  if (!tid || !GetGUIThreadInfo(tid, &info)) return GUITHREADINFO{};
  return info;
}
}  // namespace

HWND focus_of(HWND any_window_of_thread) { return thread_info(any_window_of_thread).hwndFocus; }
HWND active_of(HWND any_window_of_thread) { return thread_info(any_window_of_thread).hwndActive; }
HWND foreground() { return GetForegroundWindow(); }

bool wait_focus(HWND expected, int timeout_ms) {
  if (wait_until([&] { return focus_of(expected) == expected; }, timeout_ms)) return true;
  fail("the focus did not reach " + describe(expected) + " within " + std::to_string(timeout_ms) + " ms; it is on " +
       describe(focus_of(expected)));
  return false;
}

bool wait_text(HWND window, const std::string& expected, int timeout_ms) {
  std::string last;
  if (wait_until([&] { return try_text(window, kAnswerMs, last) && last == expected; }, timeout_ms)) return true;
  fail("the text of " + describe(window) + " did not become \"" + expected + "\" within " + std::to_string(timeout_ms) +
       " ms");
  return false;
}

bool wait_gone(HWND window, int timeout_ms) {
  if (wait_until([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout_ms)) return true;
  fail(describe(window) + " is still on screen after " + std::to_string(timeout_ms) + " ms");
  return false;
}

namespace {

// Visible windows of the thread, top-level ones and their children.
std::vector<HWND> thread_windows(DWORD tid) {
  std::vector<HWND> found;
  EnumThreadWindows(tid, collect, reinterpret_cast<LPARAM>(&found));
  std::vector<HWND> all;
  for (HWND top : found) {
    if (!IsWindowVisible(top)) continue;
    all.push_back(top);
    for (HWND child : children(top)) all.push_back(child);
  }
  return all;
}

// Invalidates the client area (no erase, so nothing on screen changes) and tells whether that left
// an update region, i.e. a WM_PAINT to come. Hidden, minimised or fully covered windows cannot hold one.
bool arm(HWND hwnd) {
  RECT r{};
  if (!IsWindowVisible(hwnd) || IsIconic(GetAncestor(hwnd, GA_ROOT)) || !GetClientRect(hwnd, &r) || IsRectEmpty(&r))
    return false;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
  return GetUpdateRect(hwnd, nullptr, FALSE) != FALSE;
}

bool poll_fast(const std::function<bool()>& cond, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (!cond()) {
    if (GetTickCount() - start >= timeout_ms) return false;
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
bool detail::drain(HWND target, DWORD timeout_ms, std::string* why) {
  DWORD tid = GetWindowThreadProcessId(target, nullptr);
  if (!tid) return true;
  HWND marker = nullptr;
  for (HWND candidate : {GetAncestor(target, GA_ROOT), target}) {
    if (candidate && GetWindowThreadProcessId(candidate, nullptr) == tid && arm(candidate)) {
      marker = candidate;
      break;
    }
  }
  if (!marker) {
    for (HWND candidate : thread_windows(tid)) {
      if (arm(candidate)) {
        marker = candidate;
        break;
      }
    }
  }
  if (marker && !poll_fast([&] { return !IsWindow(marker) || !GetUpdateRect(marker, nullptr, FALSE); }, timeout_ms)) {
    if (why) *why = "did not get through its input within " + std::to_string(timeout_ms) + " ms";
    return false;
  }
  int rounds = marker ? 1 : 3;
  HWND hwnd = target;
  for (int round = 0; round < rounds; ++round) {
    if (!marker) Sleep(5);
    DWORD_PTR ignored = 0;
    while (!SendMessageTimeoutA(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, timeout_ms, &ignored)) {
      if (IsWindow(hwnd)) {
        if (why) *why = "did not answer within " + std::to_string(timeout_ms) + " ms";
        return false;
      }
      // The input closed the window: keep settling on what its thread has left.
      std::vector<HWND> left = thread_windows(tid);
      if (left.empty()) return true;
      hwnd = left.front();
    }
  }
  return true;
}

void settle(HWND target) {
  std::string why;
  if (!detail::drain(target, kAnswerMs, &why)) fail("settle: the thread of " + describe(target) + " " + why);
}

bool settled(HWND target, int timeout_ms) { return detail::drain(target, static_cast<DWORD>(timeout_ms)); }

bool activate(HWND hwnd, int timeout_ms) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) {
    fail("activate: " + describe(hwnd) + " is not a window");
    return false;
  }
  int tries = 0;
  bool done = wait_until(
      [&] {
        if (GetForegroundWindow() == root && active_of(root) == root) return true;
        if (tries++ % 10 == 0) SetForegroundWindow(root);
        return false;
      },
      timeout_ms);
  // The thread reports itself active before it has handled WM_ACTIVATE, where the focus is set.
  if (!done) {
    fail("activate: " + describe(root) + " did not become the active window within " + std::to_string(timeout_ms) +
         " ms; the foreground window is " + describe(GetForegroundWindow()));
    return false;
  }
  std::string why;
  if (!detail::drain(root, kAnswerMs, &why)) {
    fail("activate: " + describe(root) + " became active, but its thread " + why);
    return false;
  }
  return true;
}

HWND wait_message_box(DWORD pid, int timeout_ms, const std::string& title) {
  HWND found = nullptr;
  if (wait_until([&] { return (found = find_window(pid, title, "#32770")) != nullptr; }, timeout_ms)) return found;
  fail("no message box \"" + title + "\" of process " + std::to_string(pid) + " within " + std::to_string(timeout_ms) +
       " ms; its windows:" + windows_of(pid));
  return nullptr;
}

// Windows numbers the message control 0xFFFF, Wine 100; what both share is that it is the one
// static control that is not the icon.
std::string message_text(HWND box) {
  HWND message = nullptr;
  for (HWND child : children(box)) {
    if (_stricmp(class_name(child).c_str(), "Static") != 0) continue;
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    if (GetDlgCtrlID(child) == 0xFFFF) {
      message = child;
      break;
    }
    if (!message) message = child;
  }
  if (!message) {
    fail("message_text: " + describe(box) + " has no static message control");
    return "";
  }
  return text(message);
}

void dismiss(HWND box) {
  if (!IsWindow(box)) {
    fail("dismiss: the message box " + hex(box) + " is already gone");
    return;
  }
  if (!activate(box)) return;
  // With no focus in the box, Enter would reach it as a system key and press nothing.
  if (!wait_until([&] {
        HWND focus = focus_of(box);
        return focus == box || IsChild(box, focus);
      })) {
    fail("dismiss: the focus is not in " + describe(box) + " but on " + describe(focus_of(box)));
    return;
  }
  tap(VK_RETURN);
  // Destroyed, not just hidden: by then MessageBox has returned in the program.
  if (!wait_until([&] { return !IsWindow(box); }, 5000)) {
    fail("dismiss: " + describe(box) + " still exists 5000 ms after Enter");
  }
}

void fail(const std::string& message) {
  std::string test = current_test_name();
  if (test != failure_test) {
    failure_test = test;
    failure_count = 0;
  }
  std::string name = test + "-failure";
  if (++failure_count > 1) name += '-' + std::to_string(failure_count);
  screenshot(name);
  last_failure = screenshot_path(name);
  ADD_FAILURE() << message << "\n  screenshot: " << last_failure;
}

std::string last_failure_screenshot() { return last_failure; }

std::string describe(HWND hwnd) {
  if (!hwnd) return "no window";
  if (!IsWindow(hwnd)) return "window " + hex(hwnd) + " (destroyed)";
  std::string out = "window " + hex(hwnd) + " class \"" + class_name(hwnd) + "\"";
  if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) out += " id " + std::to_string(GetDlgCtrlID(hwnd));
  std::string t;
  if (!try_text(hwnd, 500, t)) t = caption(hwnd);
  return out + " text \"" + t + "\"";
}

}  // namespace drv
