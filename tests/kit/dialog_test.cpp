// HDialog: in this process, without input, its ids, default parent and names, the making of its
// controls and the close paths of a modeless dialog driven by the messages the platform would
// send; and the geometry of the kit demo's window.
#include "kit/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "kit/font.h"
#include "kit/logic/dialog_template.h"
#include "kit/static.h"
#include "tests/kit/demo.h"

namespace {

// A control of a class the test names, 100 x 24 pixels.
struct Plain : HControl {
  // Every Plain is 100 x 24 pixels at the given position; only the class, style and position vary.
  Plain(const char* windowClass, DWORD style, int x, int y)
      : HControl({.windowClass = windowClass, .style = style, .x = x, .y = y, .width = 100, .height = 24}) {}
  // Attach hands ownership to the dialog and returns the pointer, which stays owned by the dialog.
  static Plain* Add(const char* windowClass, DWORD style, int x, int y) {
    return Attach(std::unique_ptr<Plain>(new Plain(windowClass, style, x, y)));
  }
};

// The low word is the horizontal base unit and the high word the vertical one.
kit::BaseUnits Units() {
  LONG units = GetDialogBaseUnits();
  return {LOWORD(units), HIWORD(units)};
}

// Ids start at 34000 plus the number of controls already in the dialog. A taken id steps down: the
// third control would be 34002, which b holds, so it gets 34001. The fourth gets 34003.
TEST(Dialog, ControlsGoIntoTheDialogCreatedLastWithIdsFromTheirCount) {
  auto first = HDialog::New({});
  auto second = HDialog::New({});
  EXPECT_EQ(HDialog::oDefaultParent(), second);
  HStatic* a = HStatic::New({});
  HStatic* b = HStatic::New({.id = 34002});
  HStatic* c = HStatic::New({});  // 34002 is taken: one down
  HStatic* d = HStatic::New({});
  // An explicit parent counts only its own controls, so the first control of `first` gets 34000.
  HStatic* e = HStatic::New({.parent = first.get()});
  EXPECT_EQ(a->id(), 34000);
  EXPECT_EQ(b->id(), 34002);
  EXPECT_EQ(c->id(), 34001);
  EXPECT_EQ(d->id(), 34003);
  EXPECT_EQ(e->id(), 34000);
  ASSERT_EQ(second->aControls().size(), 4u);
  EXPECT_EQ(second->aControls()[2].get(), c);
  EXPECT_EQ(&e->parent(), first.get());
}

TEST(Dialog, ALaterRegistrationUnderTheSameNameReplacesTheEarlierOne) {
  auto dialog = HDialog::New({});
  HStatic* a = HStatic::New({.text = "IP.:"});
  HStatic* b = HStatic::New({.text = "Porta:"});
  a->Name("oLabel1");
  EXPECT_EQ(dialog->Member("oLabel1"), a);
  b->Name("oLabel1");
  EXPECT_EQ(dialog->Member("oLabel1"), b);
  EXPECT_EQ(dialog->Member("oIP"), nullptr);
}

// The returned pointer is discarded at once, so no dialog is alive when the control is made, and
// New throws.
TEST(Dialog, AControlWithoutParentNeedsALiveDialog) {
  HDialog::New({});  // dropped at once
  EXPECT_THROW(HStatic::New({}), std::logic_error);
}

// Counts runs of the exit check, and `allow` decides what the check returns.
struct Counted {
  int checks = 0;
  bool allow = true;
};

// Enter and Esc are turned off so that only the requests under test can close the dialog.
// `closable` decides whether a system close is honoured.
std::shared_ptr<HDialog> OpenModeless(Counted& exit, bool closable = true) {
  auto dialog = HDialog::New({.style = WS_POPUP | WS_THICKFRAME,
                              .width = 200,
                              .height = 50,
                              .title = "kit dialog test",
                              .bDestroy =
                                  [&exit](HDialog&) {
                                    ++exit.checks;
                                    return exit.allow;
                                  },
                              .lExitOnEnter = false,
                              .lExitOnEsc = false,
                              .lClosable = closable});
  // A child label, so the test can check that closing also destroys and clears the children.
  HStatic::New({.x = 10, .y = 10, .text = "x"});
  dialog->Activate(true);
  return dialog;
}

TEST(Dialog, ModelessCloseAsksTheExitCheckThenDestroysAtOnceAndAClosedDialogDoesNothing) {
  Counted exit;
  std::size_t before = HDialog::aDialogs().size();
  auto dialog = OpenModeless(exit);
  ASSERT_TRUE(dialog->handle());
  EXPECT_TRUE(IsWindowVisible(dialog->handle()));
  EXPECT_EQ(HDialog::aDialogs().size(), before + 1);
  EXPECT_EQ(HDialog::aDialogs().back(), dialog);

  // A refused check leaves the window in place.
  exit.allow = false;
  dialog->Close();
  EXPECT_EQ(exit.checks, 1);
  EXPECT_TRUE(IsWindow(dialog->handle()));

  // Once allowed, the dialog and its child are destroyed, their handles are cleared, and the
  // dialog leaves the list.
  exit.allow = true;
  HWND hwnd = dialog->handle();
  HWND label = dialog->aControls()[0]->handle();
  dialog->Close();
  EXPECT_EQ(exit.checks, 2);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(dialog->handle(), nullptr);
  EXPECT_FALSE(IsWindow(label));
  EXPECT_EQ(dialog->aControls()[0]->handle(), nullptr);
  EXPECT_EQ(HDialog::aDialogs().size(), before);

  // A dialog that is already closed runs no check.
  dialog->Close();
  EXPECT_EQ(exit.checks, 2);
}

TEST(Dialog, WhatEachRequestDoesToAModelessDialog) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
    bool closable;
    int checks;  // exit checks run: 1 means the close operation ran and closed
  };
  const Case cases[] = {
      {"close message", WM_CLOSE, 0, true, 1},
      {"system close, closable", WM_SYSCOMMAND, SC_CLOSE, true, 1},
      {"system close, not closable", WM_SYSCOMMAND, SC_CLOSE, false, 0},
      {"cancel command, Esc up", WM_COMMAND, IDCANCEL, true, 1},
      {"OK command", WM_COMMAND, IDOK, true, 0},
      {"another system command", WM_SYSCOMMAND, SC_RESTORE, true, 0},
  };
  // The Esc key must be up (GetKeyState is negative while a key is down), because the cancel case
  // expects a close only when Esc is up.
  ASSERT_GE(GetKeyState(VK_ESCAPE), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counted exit;
    auto dialog = OpenModeless(exit, c.closable);
    HWND hwnd = dialog->handle();
    SendMessageA(hwnd, c.message, c.wparam, 0);
    EXPECT_EQ(exit.checks, c.checks);
    // The window is expected to be gone exactly when the exit check ran.
    EXPECT_EQ(IsWindow(hwnd) != 0, c.checks == 0);
    // Cleanup for the cases that left the window open.
    exit.allow = true;
    dialog->Close();
  }
}

// Every control at its pixels, also where no whole dialog unit lands (15 is between two unit
// values at 9 pixels a unit), its size through whole units, in creation order.
TEST(Dialog, EveryControlIsMadeAtItsPixelsInCreationOrderWhateverTheBaseUnits) {
  const kit::BaseUnits b = Units();
  auto dialog = HDialog::New({.style = WS_POPUP, .width = 250, .height = 120, .title = "kit placement test"});
  // At 15 pixels x lies between two whole dialog-unit values, so the position cannot come from a
  // unit conversion.
  const Plain* controls[] = {Plain::Add("EDIT", WS_BORDER, 90, 10), Plain::Add("EDIT", WS_BORDER, 15, 43),
                             Plain::Add("EDIT", WS_BORDER, 125, 70)};
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());

  HWND first = controls[0]->handle();
  ASSERT_TRUE(first);
  // The first control's styles serve as the reference, and each control must match them.
  const LONG_PTR style = GetWindowLongPtrA(first, GWL_STYLE), exStyle = GetWindowLongPtrA(first, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_BORDER, 0) << "a border becomes a sunken edge";
  EXPECT_EQ(exStyle & (WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY), WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY);
  // Walks the dialog's children from the first child in z-order; every one must be a control made
  // here, in creation order.
  HWND expected = GetWindow(dialog->handle(), GW_CHILD);
  for (const Plain* c : controls) {
    SCOPED_TRACE(c->x());
    ASSERT_EQ(c->handle(), expected) << "the z-order, which is the tab order, is the creation order";
    expected = GetWindow(expected, GW_HWNDNEXT);
    EXPECT_EQ(GetDlgCtrlID(c->handle()), c->id());
    EXPECT_EQ(GetWindowLongPtrA(c->handle(), GWL_STYLE), style);
    EXPECT_EQ(GetWindowLongPtrA(c->handle(), GWL_EXSTYLE), exStyle);
    RECT r = demo::RectInClient(c->handle(), dialog->handle());
    EXPECT_EQ(r.left, c->x());
    EXPECT_EQ(r.top, c->y());
    // Positions must be exact pixels, but sizes go through whole dialog units.
    EXPECT_EQ(demo::Width(r), kit::ThroughUnitsX(100, b));
    EXPECT_EQ(demo::Height(r), kit::ThroughUnitsY(24, b));
  }
  EXPECT_EQ(expected, nullptr) << "a window the dialog did not make";
  dialog->Close();
}

// Top-level windows shown while a dialog opens, seen from this thread's window procedures.
struct ShownWindows {
  // The counter is static because the hook procedure is a plain function with no object to reach.
  static inline int shown = 0;
  static LRESULT CALLBACK Hook(int code, WPARAM wparam, LPARAM lparam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    // Only counts a window being shown (wParam nonzero) when it is not a child.
    if (code == HC_ACTION && call->message == WM_SHOWWINDOW && call->wParam &&
        !(GetWindowLongPtrA(call->hwnd, GWL_STYLE) & WS_CHILD))
      ++shown;
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  ShownWindows() {
    shown = 0;
    // The hook covers only this thread's window procedures.
    hook = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~ShownWindows() { UnhookWindowsHookEx(hook); }
  HHOOK hook;
};

// Posts WM_QUIT, which ends a modal run that should never have started.
void CALLBACK EndTheRun(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

// A control the platform cannot make (its class does not exist) ends the window before it shows,
// as a refused template does: Activate returns at once, the control made before it is gone with
// the window, and a modeless dialog stays listed without a window.
TEST(Dialog, AControlThePlatformCannotMakeEndsTheWindowBeforeItShows) {
  for (bool modeless : {true, false}) {
    SCOPED_TRACE(modeless ? "modeless" : "modal");
    std::size_t before = HDialog::aDialogs().size();
    // The modal run adds WS_VISIBLE; the modeless run is shown by Activate(true).
    auto dialog = HDialog::New({.style = (modeless ? WS_POPUP : WS_POPUP | WS_VISIBLE) | WS_CAPTION,
                                .width = 250,
                                .height = 80,
                                .title = "kit placement test"});
    Plain* field = Plain::Add("EDIT", WS_TABSTOP, 15, 10);
    Plain* none = Plain::Add("NoSuchWindowClass", 0, 15, 40);
    // A modal run that did show would wait for its end: the timer ends it and the test fails.
    UINT_PTR timer = SetTimer(nullptr, 0, 3000, &EndTheRun);
    ShownWindows shown;
    DWORD start = GetTickCount();
    dialog->Activate(modeless);
    DWORD took = GetTickCount() - start;
    // Any WM_QUIT the timer posted is removed so that it cannot end a later run on this thread.
    KillTimer(nullptr, timer);
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_LT(took, 2000u) << "the window ran";
    EXPECT_EQ(ShownWindows::shown, 0);
    EXPECT_EQ(dialog->handle(), nullptr);
    EXPECT_EQ(field->handle(), nullptr);
    EXPECT_EQ(none->handle(), nullptr);
    // A modeless dialog stays listed even without a window, while a modal one does not stay.
    EXPECT_EQ(HDialog::aDialogs().size(), before + (modeless ? 1 : 0));
    dialog->Close();  // nothing to close
  }
}

TEST(Dialog, ALabelOpensWithTheTextSetBeforeItsWindowSizedToThat) {
  auto dialog = HDialog::New(
      {.style = WS_POPUP, .width = 200, .height = 50, .title = "kit label test", .font = HFont::Add("", 0, -13, 400)});
  HStatic* label = HStatic::New({.x = 10, .y = 10, .width = 100, .height = 22, .text = "IP.:"});
  // The text is set before the window exists, so the label's size has to come from the new text.
  label->SetText("Comando:");
  dialog->Activate(true);
  ASSERT_TRUE(label->handle());
  char text[32] = {};
  GetWindowTextA(label->handle(), text, sizeof text);
  EXPECT_STREQ(text, "Comando:");
  // The text is measured at the same font height as the dialog's font, -13. The label must be that
  // extent plus 2 pixels wide and exactly that high.
  SIZE extent = demo::TextExtent("Comando:", -13);
  RECT r = demo::RectInClient(label->handle(), dialog->handle());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(demo::Width(r), extent.cx + 2);
  EXPECT_EQ(demo::Height(r), extent.cy);
  dialog->Close();
}

// The title reaches the window as the ANSI calls read it, accented letters included.
TEST(Dialog, TheTitleShowsWhatSettingItWouldShow) {
  // The title includes bytes above 0x7F.
  const std::string title = "Rel\xE9 \x80 kit title test";
  auto dialog = HDialog::New({.style = WS_POPUP | WS_CAPTION, .width = 200, .height = 50, .title = title});
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());
  char shown[64] = {};
  GetWindowTextA(dialog->handle(), shown, sizeof shown);
  EXPECT_EQ(std::string(shown), title);
  wchar_t wide[64] = {};
  GetWindowTextW(dialog->handle(), wide, 64);
  wchar_t expected[64] = {};
  // A length of -1 converts up to and including the terminating zero.
  MultiByteToWideChar(CP_ACP, 0, title.c_str(), -1, expected, 64);
  EXPECT_EQ(std::wstring(wide), std::wstring(expected));
  dialog->Close();
}

// The kit demo as it opens, under Wine.
TEST(Dialog, ClientAreaAndControlsThroughDialogUnits) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  RECT client = drv::ClientRectScreen(d.main);
  // The client area is the template's 265 x 150 dialog units converted to pixels.
  EXPECT_EQ(demo::Width(client), drv::TemplatePixelsX(265));
  EXPECT_EQ(demo::Height(client), drv::TemplatePixelsY(150));
  // Exact pixel position, the size through whole dialog units.
  RECT field = demo::RectInClient(d.control(demo::kField), d.main);
  // The field is at exact pixels, while its size goes through dialog units.
  EXPECT_EQ(field.left, 90);
  EXPECT_EQ(field.top, 20);
  EXPECT_EQ(demo::Width(field), drv::TemplatePixelsX(100));
  EXPECT_EQ(demo::Height(field), drv::TemplatePixelsY(24));
  LONG units = GetDialogBaseUnits();
  // Records the base units so the run shows which values the sizes above were checked against.
  RecordProperty("base_units", std::to_string(LOWORD(units)) + "x" + std::to_string(HIWORD(units)));
}

// The label in the demo is sized in the same way as in the label test above: its text extent plus
// 2, by its height.
TEST(Dialog, LabelIsItsTextExtentPlusTwoByItsHeightInTheWindowFont) {
  demo::Demo d = demo::Start();
  ASSERT_TRUE(d.main);
  HWND label = d.control(demo::kLabel);
  ASSERT_EQ(drv::Text(label), "Rel\xE9:");
  SIZE extent = demo::TextExtent("Rel\xE9:", -13);
  RECT r = demo::RectInClient(label, d.main);
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 23);
  EXPECT_EQ(demo::Width(r), extent.cx + 2);
  EXPECT_EQ(demo::Height(r), extent.cy);
  RecordProperty("label_size", std::to_string(demo::Width(r)) + "x" + std::to_string(demo::Height(r)));
}

}  // namespace
