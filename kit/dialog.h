#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/control.h"
#include "kit/logic/dialog_template.h"
#include "kit/win.h"

class HFont;
class HIcon;

// A dialog window built from an in-memory template, run modal (EndDialog ends it) or modeless
// (DestroyWindow ends it). Objects are shared: whoever runs a dialog holds it; an open modeless
// dialog is also held by aDialogs() until its window is destroyed.
class HDialog : public std::enable_shared_from_this<HDialog> {
 public:
  using Action = std::function<bool(HDialog&)>;

  struct Settings {
    DWORD style = 0;            // DS_SETFONT and DS_FIXEDSYS are dropped: the template has no font
    int x = 0, y = 0;           // pixels
    int width = 0, height = 0;  // client area, pixels (through dialog units: may come out smaller)
    std::string title;
    HFont* font = nullptr;               // the window font, also for controls without their own
    Action bDestroy;                     // exit check of every close; false refuses silently; empty allows
    bool enterMovesFocus = false;        // the OK command moves the focus to the next tab stop
    HIcon* icon = nullptr;               // the large icon
    bool lExitOnEnter = true;            // the OK command of a control with the OK id runs the close
    bool lExitOnEsc = true;              // the cancel command runs the close even while Esc is down
    std::optional<COLORREF> background;  // the client area's colour; none: the platform's dialog colour
    bool lClosable = true;               // a system close command becomes a close message
  };

  // The new dialog becomes the default parent of controls created without one.
  static std::shared_ptr<HDialog> New(Settings settings);

  ~HDialog();
  HDialog(const HDialog&) = delete;
  HDialog& operator=(const HDialog&) = delete;

  // Modal: owned by OwnerNow(); returns when the dialog has ended (also on WM_QUIT, which the
  // platform's loop posts again). Modeless: owned by the active window (none when no window of
  // the thread is active); joins aDialogs, then returns once the window is shown, on top, active
  // and its own area painted (its controls paint on the next messages).
  // A template the platform refuses, or a control it cannot make, leaves the dialog without a
  // window (a modeless one still in aDialogs) and Activate returns at once; nothing is reported.
  // The focus starts on the first enabled tab stop in creation order.
  void Activate(bool modeless = false);

  // The close operation: nothing once the window is gone (or a modal one has been ended); else
  // the exit check decides; then a modal dialog is ended (its run stops when control returns to
  // its loop, after the running action) and a modeless one destroyed before Close returns.
  void Close();

  // The keyboard's focus move, as Tab does it: from `from` to the next (or previous) enabled tab
  // stop. KeyboardNavigated then holds until the window next opens.
  void NavigateFocus(HWND from, bool forward);
  bool KeyboardNavigated() const { return keyboardNavigated_; }

  HWND handle() const { return hwnd_; }
  bool modeless() const { return modeless_; }
  const Settings& settings() const { return settings_; }
  const std::vector<std::unique_ptr<HControl>>& aControls() const { return controls_; }
  HControl* Member(const std::string& name) const;
  HControl* ControlById(int id) const;

  // Every modeless dialog from its Activate until its window is destroyed.
  static const std::vector<std::shared_ptr<HDialog>>& aDialogs();
  // The modal dialogs being run, in the order they were opened: the last is the innermost run.
  static const std::vector<HDialog*>& aModalDialogs();
  static std::shared_ptr<HDialog> oDefaultParent();
  // The owner of a window or message box opening now: the window of this thread that is active,
  // else the innermost modal dialog being run that has not ended (a click can reach a button
  // while the program is in the background); null when there is neither.
  static HWND OwnerNow();

 private:
  friend class HControl;
  explicit HDialog(Settings settings);

  static HDialog& DefaultParentOrThrow();
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  bool Init(HWND hwnd);
  HWND CreateControl(const HControl& control) const;
  bool Command(int id, WORD code);
  void Unbind();
  HControl* ControlByHandle(HWND hwnd) const;
  int FreeId() const;

  Settings settings_;
  kit::GdiOwner<HBRUSH> background_;
  std::vector<std::unique_ptr<HControl>> controls_;
  kit::BaseUnits units_{};  // as the last Activate found them
  std::map<std::string, HControl*> names_;
  HWND hwnd_ = nullptr;
  bool modeless_ = false;
  bool ended_ = false;
  bool unmade_ = false;  // a control of the last Activate could not be made
  bool keyboardNavigated_ = false;
};
