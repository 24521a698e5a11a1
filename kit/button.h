#pragma once
#include <functional>
#include <string>

#include "kit/control.h"

// A push button (BUTTON with BS_NOTIFY), made owner-drawn, that paints itself:
// the themed push-button face when UxTheme is active, else the classic one; the caption centred
// with its mnemonic underlined; a focus rectangle while focused.
//
// Keys: Space or Enter pushes it on a fresh key-down (not a repeat) and presses it on key-up, once
// per press; a key held since before the button had the focus presses nothing. Right/Down
// move the focus on like Tab, Left/Up back like Shift+Tab. Mnemonics (the letter after '&',
// without regard to case) are the window's, through a thread message hook: while a button of the
// window has the focus, releasing a letter presses the enabled button with it, the focus staying;
// Alt with the letter, wherever the focus is in the window, moves the focus to that button and
// presses it when the letter comes up. Each letter key held counts apart, so presses may overlap;
// one whose key-up comes after the focus has left the button it went down on (another control,
// another program) presses nothing. The platform's dialog manager never sees those letters, so
// it cannot press a second time.
class HButtonEX : public HControl {
 public:
  using Click = std::function<void(HButtonEX&, int id)>;

  struct Settings {
    HDialog* parent = nullptr;  // null: the default parent
    int id = 0;                 // 0: the next free id of the dialog
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;
    HFont* font = nullptr;  // null: the dialog's font
    Action init;
    Click click;
    std::string tooltip;
  };

  static HButtonEX* New(Settings settings);
  ~HButtonEX() override;

  // The upper-case letter after the caption's '&', or 0.
  char mnemonic() const { return mnemonic_; }

  // Runs the click action, when the button is enabled.
  void Press();

 protected:
  void Setup() override;
  bool OnCommand(WORD code) override;
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  explicit HButtonEX(Settings settings);
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void Push(bool down);

  Click click_;
  char mnemonic_ = 0;
  WNDPROC platformProc_ = nullptr;
  WPARAM pushedBy_ = 0;  // the key holding the button in, 0 when none
};

// The platform's plain push button. No tab stop unless the style asks for one.
class HButton : public HControl {
 public:
  using Click = std::function<void(HButton&)>;

  struct Settings {
    HDialog* parent = nullptr;  // null: the default parent
    int id = 0;                 // 0: the next free id of the dialog
    DWORD style = 0;            // BS_NOTIFY is added
    int x = 0, y = 0, width = 0, height = 0;
    std::string caption;
    HFont* font = nullptr;  // null: the dialog's font
    Click click;
  };

  static HButton* New(Settings settings);

 protected:
  bool OnCommand(WORD code) override;

 private:
  explicit HButton(Settings settings);
  Click click_;
};
