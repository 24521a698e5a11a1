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
  static Process Launch(const std::string& exe, const std::string& args = "", const std::string& cwd = "");
  Process() = default;
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  DWORD pid() const { return pid_; }
  HANDLE handle() const { return handle_; }
  bool Running() const;
  std::optional<DWORD> WaitExit(int timeoutMs);  // exit code, or nullopt on timeout
  void Kill();

 private:
  HANDLE handle_ = nullptr;
  DWORD pid_ = 0;
};

// Polls cond every 10 ms until it holds or the deadline passes; true when it held.
// Fails nothing by itself: the caller says what was expected.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs = 5000);

// Windows, found among the visible top-level windows of a process. An empty title matches any title;
// cls, when given, must match the class name exactly. A window just found may still be handling its
// own activation: Settle() it before sending input.
HWND WaitWindow(DWORD pid, const std::string& title, const char* cls = nullptr, int timeoutMs = 10000);
HWND FindTopWindow(DWORD pid, const std::string& title, const char* cls = nullptr);  // no wait
std::vector<HWND> TopWindows(DWORD pid, bool visibleOnly = true);
HWND ChildById(HWND parent, int id);      // any depth
std::vector<HWND> Children(HWND parent);  // every descendant, in z-order per level
std::string Text(HWND);                   // WM_GETTEXT, raw bytes (code page 1252)
std::string ClassName(HWND);
bool Enabled(HWND);
bool Visible(HWND);
RECT WindowRect(HWND);        // screen coordinates
RECT ClientRectScreen(HWND);  // the client area in screen coordinates
// A length in pixels as a dialog shows it after its template has held it: to whole dialog units
// of a dialog without a font of its own (GetDialogBaseUnits), then back the platform's way.
int TemplatePixelsX(int pixels);
int TemplatePixelsY(int pixels);
HWND Owner(HWND);  // GetWindow(GW_OWNER)
// Under Wine a thread that is not in the foreground reports no focus window.
HWND FocusOf(HWND anyWindowOfThread);   // GetGUIThreadInfo(...).hwndFocus
HWND ActiveOf(HWND anyWindowOfThread);  // GetGUIThreadInfo(...).hwndActive
HWND Foreground();                      // the desktop's foreground window
bool WaitFocus(HWND expected, int timeoutMs = 5000);
bool WaitText(HWND window, const std::string& expected, int timeoutMs = 5000);
bool WaitGone(HWND window, int timeoutMs = 5000);  // destroyed or hidden
// Returns once target's thread has handled the input already sent (and what that input posted),
// also while it runs a modal loop such as a message box. Waits out a thread that is busy (up to 5 s,
// then fails the test), so call it after a deliberate block, not during one.
void Settle(HWND target);
// As settle, but for a thread that may be blocked on purpose: false instead of a failure when it
// has not got through its input within timeoutMs.
bool Settled(HWND target, int timeoutMs);
// Brings the top-level window of hwnd to the foreground and waits until it is the active window
// of its thread. Keyboard input goes to the foreground window, so call this before typing.
bool Activate(HWND hwnd, int timeoutMs = 5000);

// Real input with SendInput (virtual-key codes; scan codes filled in). Keys do not wait for the
// target: follow with Settle() or a wait for the expected effect. Mouse moves (and so presses and
// releases, which move first) wait up to 1 s for the window under the pointer to handle the move.
// A key held with KeyDown (F-keys, letters, digits, modifiers, Esc, Enter, Tab, arrows...) is pressed
// on the X keyboard through xdotool, not injected: Wine resets injected keys to the X keyboard's
// state whenever a window gets the focus, so only an X key stays held while windows come and go.
// Both return once the system has the key (at most 1 s: the program under the X focus passes it on).
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void Tap(WORD vk);
// Releases the keys pressed with KeyDown and the mouse button pressed with MouseDown; runs by
// itself at the end of every test, so a test that stops halfway leaves nothing held.
void ReleaseAll();
void Chord(std::initializer_list<WORD> keys);  // press in order, release in reverse
// One key press per character (with Shift where the layout needs it); '\n' is Enter, '\t' Tab.
// A character that no key of the layout produces (such as 0xE9) goes as a Unicode key packet.
// Each character waits until the foreground thread has handled the one before (not after the last).
void Type(const std::string& text);
void MouseMove(POINT screen);
void MouseDown(POINT screen);  // moves there first
void MouseUp(POINT screen);
void Click(HWND control);  // press and release at its centre
void ClickAt(POINT screen);
POINT Center(HWND);  // of the window rectangle, screen coordinates
POINT Cursor();      // GetCursorPos: under Wine up to 100 ms behind a move

// Message boxes of the program: class "#32770", title "Aviso do Sistema" by default.
HWND WaitMessageBox(DWORD pid, int timeoutMs = 10000, const std::string& title = "Aviso do Sistema");
std::string MessageText(HWND box);  // the text of its static message control
void Dismiss(HWND box);             // as an operator: Enter on its OK button; waits until it is gone

// Screenshots of the whole virtual desktop as BMP into RELAY_SCREENSHOT_DIR (the test runner turns
// them into PNG). Name: letters, digits, '-' and '_' only; anything else becomes '_'.
void Screenshot(const std::string& name);
std::string ScreenshotPath(const std::string& name);  // where Screenshot(name) writes
// Fails the current test with the message and saves a screenshot named after the test.
void Fail(const std::string& message);
std::string LastFailureScreenshot();  // path written by the latest failure, or ""
// Pixel colour at a screen point, read from the desktop (for "painted before a blocking wait" checks).
// Under Wine, painting reaches the screen some milliseconds later, and only once the painting thread
// waits for messages (even with a zero timeout) or paints again 50 ms after it last did: poll with
// WaitUntil, never read once.
COLORREF Pixel(POINT screen);
// The colours of a screen rectangle, row by row from the top; empty when the screen cannot be read.
// Read as Pixel() reads: poll.
std::vector<COLORREF> Colours(const RECT& screen);

// "HWND 0x... class "Edit" id 101 text "abc"", for failure messages.
std::string Describe(HWND);

}  // namespace drv
