// HButtonEX and the focus rules of Enable and Disable in this process, on a modeless dialog.
#include "kit/button.h"

#include <gtest/gtest.h>

#include "kit/dialog.h"
#include "kit/font.h"
#include "kit/static.h"

namespace {

// The dialog is held as a shared pointer, while the buttons and label are pointers returned by
// their New calls. `presses` counts clicks per button, indexed 0–2.
struct Window {
  std::shared_ptr<HDialog> dialog;
  HStatic* label;
  HButtonEX* a;
  HButtonEX* b;
  HButtonEX* c;
  int presses[3] = {0, 0, 0};
};

// The dialog is created before the controls, so the controls, made without a parent, go into it.
std::unique_ptr<Window> Open() {
  auto w = std::make_unique<Window>();
  HFont* font = HFont::Add("", 0, -13, 400);
  w->dialog = HDialog::New(
      {.style = WS_POPUP | WS_CAPTION, .width = 300, .height = 80, .title = "kit button test", .font = font});
  w->label = HStatic::New({.x = 5, .y = 5, .width = 50, .height = 20, .text = "Rel\xE9:"});
  // Each click action captures the address of its own counter. The Window is heap-allocated, so
  // that address stays valid when the unique_ptr is returned.
  auto make = [&](int n, int x, const char* caption) {
    return HButtonEX::New({.style = WS_TABSTOP,
                           .x = x,
                           .y = 30,
                           .width = 80,
                           .height = 28,
                           .caption = caption,
                           .click = [p = &w->presses[n]](HButtonEX&, int) { ++*p; }});
  };
  w->a = make(0, 5, "&Conectar");
  w->b = make(1, 100, "&Desconectar");
  w->c = make(2, 195, "&Testar");
  // Activate(true) opens the dialog modeless, so the test goes on running while it is shown.
  w->dialog->Activate(true);
  return w;
}

TEST(Button, BecomesOwnerDrawnWithTheWindowFontAndItsMnemonic) {
  auto w = Open();
  ASSERT_TRUE(w->dialog->handle());
  HWND h = w->a->handle();
  EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & BS_NOTIFY);
  // The test expects that adding a font with the same arguments gives back the same handle that
  // the controls were given.
  HFONT windowFont = HFont::Add("", 0, -13, 400)->handle();
  ASSERT_TRUE(windowFont);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0)), windowFont);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(w->label->handle(), WM_GETFONT, 0, 0)), windowFont);
  // The mnemonic is the letter after '&' in "&Conectar".
  EXPECT_EQ(w->a->mnemonic(), 'C');
  EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON), 0)
      << "no default button";
  w->dialog->Close();
}

TEST(Button, APressRunsTheClickActionOnlyWhileEnabled) {
  auto w = Open();
  // Press goes through the enabled check: the second press, made while disabled, leaves the count
  // at 1.
  w->a->Press();
  EXPECT_EQ(w->presses[0], 1);
  w->a->Disable();
  w->a->Press();
  EXPECT_EQ(w->presses[0], 1);
  w->dialog->Close();
}

TEST(Button, DisablingTheFocusedControlMovesTheFocusToTheNextEnabledTabStopWrappingRound) {
  auto w = Open();
  // The focus is placed on the last button before it is disabled, so the search has to wrap past
  // the end.
  SetFocus(w->c->handle());
  w->b->Disable();
  w->c->Disable();  // focused: the next tab stop after the last is the first
  EXPECT_EQ(GetFocus(), w->a->handle());
  EXPECT_FALSE(IsWindowEnabled(w->c->handle()));
  w->dialog->Close();
}

// Enabling a button takes the focus only after a keyboard move, and only when the button comes
// before the focused one in tab order.
TEST(Button, EnableTakesTheFocusOnlyAfterKeyboardNavigationAndOnlyBeforeTheFocusedControl) {
  auto w = Open();
  SetFocus(w->c->handle());
  w->a->Disable();
  w->a->Enable();
  EXPECT_EQ(GetFocus(), w->c->handle()) << "no navigation yet";
  w->dialog->NavigateFocus(w->c->handle(), false);  // to b
  // NavigateFocus must record that the keyboard moved the focus.
  EXPECT_TRUE(w->dialog->KeyboardNavigated());
  ASSERT_EQ(GetFocus(), w->b->handle());
  w->c->Disable();
  w->c->Enable();  // after the focused one
  EXPECT_EQ(GetFocus(), w->b->handle());
  w->a->Disable();
  w->a->Enable();  // before it
  EXPECT_EQ(GetFocus(), w->a->handle());
  w->a->Enable();  // already enabled: nothing
  w->dialog->Close();
}

}  // namespace
