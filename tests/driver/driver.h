// The UI driver: starts programs under Wine, finds their windows, sends real input (SendInput)
// and reads controls the way an operator would see them. Waits poll with a deadline; a missed
// deadline fails the current test with a message and a screenshot named after the test.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace drv {

// A program started from RELAY_BIN_DIR (env; falls back to the driver's own folder). Killed in the
// destructor if still running. A failed start fails the test and leaves an empty Process (pid 0).
class Process {
 public:
  static Process launch(const std::string& exe, const std::string& args = "", const std::string& cwd = "");
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  DWORD pid() const { return pid_; }
  HANDLE handle() const { return handle_; }
  bool running() const;
  std::optional<DWORD> wait_exit(int timeout_ms);  // exit code, or nullopt on timeout
  void kill();

 private:
  HANDLE handle_ = nullptr;
  DWORD pid_ = 0;
};

// Polls cond every 10 ms until it holds or the deadline passes; true when it held.
// Fails nothing by itself: the caller says what was expected.
bool wait_until(const std::function<bool()>& cond, int timeout_ms = 5000);

// Windows, found among the visible top-level windows of a process. An empty title matches any title;
// cls, when given, must match the class name exactly. A window just found may still be handling its
// own activation: settle() it before sending input.
HWND wait_window(DWORD pid, const std::string& title, const char* cls = nullptr, int timeout_ms = 10000);
HWND find_window(DWORD pid, const std::string& title, const char* cls = nullptr);  // no wait
std::vector<HWND> top_windows(DWORD pid, bool visible_only = true);
HWND child_by_id(HWND parent, int id);    // any depth
std::vector<HWND> children(HWND parent);  // every descendant, in z-order per level
std::string text(HWND);                   // WM_GETTEXT, raw bytes (code page 1252)
std::string class_name(HWND);
bool enabled(HWND);
bool visible(HWND);
RECT window_rect(HWND);         // screen coordinates
RECT client_rect_screen(HWND);  // the client area in screen coordinates
// A length in pixels as a dialog shows it after its template has held it: to whole dialog units
// of a dialog without a font of its own (GetDialogBaseUnits), then back the platform's way.
int template_pixels_x(int pixels);
int template_pixels_y(int pixels);
HWND owner(HWND);  // GetWindow(GW_OWNER)
// Under Wine a thread that is not in the foreground reports no focus window.
HWND focus_of(HWND any_window_of_thread);   // GetGUIThreadInfo(...).hwndFocus
HWND active_of(HWND any_window_of_thread);  // GetGUIThreadInfo(...).hwndActive
HWND foreground();                          // the desktop's foreground window
bool wait_focus(HWND expected, int timeout_ms = 5000);
bool wait_text(HWND window, const std::string& expected, int timeout_ms = 5000);
bool wait_gone(HWND window, int timeout_ms = 5000);  // destroyed or hidden
// Returns once target's thread has handled the input already sent (and what that input posted),
// also while it runs a modal loop such as a message box. Waits out a thread that is busy (up to 5 s,
// then fails the test), so call it after a deliberate block, not during one.
void settle(HWND target);
// As settle, but for a thread that may be blocked on purpose: false instead of a failure when it
// has not got through its input within timeout_ms.
bool settled(HWND target, int timeout_ms);
// Brings the top-level window of hwnd to the foreground and waits until it is the active window
// of its thread. Keyboard input goes to the foreground window, so call this before typing.
bool activate(HWND hwnd, int timeout_ms = 5000);

// Real input with SendInput (virtual-key codes; scan codes filled in). Keys do not wait for the
// target: follow with settle() or a wait for the expected effect. Mouse moves (and so presses and
// releases, which move first) wait up to 1 s for the window under the pointer to handle the move.
// A key held with key_down (F-keys, letters, digits, modifiers, Esc, Enter, Tab, arrows...) is pressed
// on the X keyboard through xdotool, not injected: Wine resets injected keys to the X keyboard's
// state whenever a window gets the focus, so only an X key stays held while windows come and go.
// Both return once the system has the key (at most 1 s: the program under the X focus passes it on).
void key_down(WORD vk);
void key_up(WORD vk);
void tap(WORD vk);
// Releases the keys pressed with key_down and the mouse button pressed with mouse_down; runs by
// itself at the end of every test, so a test that stops halfway leaves nothing held.
void release_all();
void chord(std::initializer_list<WORD> keys);  // press in order, release in reverse
// One key press per character (with Shift where the layout needs it); '\n' is Enter, '\t' Tab.
// A character that no key of the layout produces (such as 0xE9) goes as a Unicode key packet.
// Each character waits until the foreground thread has handled the one before (not after the last).
void type(const std::string& text);
void mouse_move(POINT screen);
void mouse_down(POINT screen);  // moves there first
void mouse_up(POINT screen);
void click(HWND control);  // press and release at its centre
void click_at(POINT screen);
POINT center(HWND);  // of the window rectangle, screen coordinates
POINT cursor();      // GetCursorPos: under Wine up to 100 ms behind a move

// Message boxes of the program: class "#32770", title "Aviso do Sistema" by default.
HWND wait_message_box(DWORD pid, int timeout_ms = 10000, const std::string& title = "Aviso do Sistema");
std::string message_text(HWND box);  // the text of its static message control
void dismiss(HWND box);              // as an operator: Enter on its OK button; waits until it is gone

// Screenshots of the whole virtual desktop as BMP into RELAY_SCREENSHOT_DIR (the test runner turns
// them into PNG). Name: letters, digits, '-' and '_' only; anything else becomes '_'.
void screenshot(const std::string& name);
std::string screenshot_path(const std::string& name);  // where screenshot(name) writes
// Fails the current test with the message and saves a screenshot named after the test.
void fail(const std::string& message);
std::string last_failure_screenshot();  // path written by the latest failure, or ""
// Pixel colour at a screen point, read from the desktop (for "painted before a blocking wait" checks).
// Under Wine, painting reaches the screen some milliseconds later, and only once the painting thread
// waits for messages (even with a zero timeout) or paints again 50 ms after it last did: poll with
// wait_until, never read once.
COLORREF pixel(POINT screen);
// The colours of a screen rectangle, row by row from the top; empty when the screen cannot be read.
// Read as pixel() reads: poll.
std::vector<COLORREF> colours(const RECT& screen);

// "HWND 0x... class "Edit" id 101 text "abc"", for failure messages.
std::string describe(HWND);

}  // namespace drv
