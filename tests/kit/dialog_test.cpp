// HDialog in this process, without input: ids, default parent, names, and the close paths of a
// modeless dialog driven by the messages the platform would send.
#include "kit/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/font.h"
#include "kit/logic/dialog_template.h"
#include "kit/static.h"
#include "tests/kit/demo.h"

namespace {

// A control of a class the test names, 100 x 24 pixels.
struct Plain : HControl {
  Plain(const char* windowClass, DWORD style, int x, int y)
      : HControl({.windowClass = windowClass, .style = style, .x = x, .y = y, .width = 100, .height = 24}) {}
  static Plain* Add(const char* windowClass, DWORD style, int x, int y) {
    return Attach(std::unique_ptr<Plain>(new Plain(windowClass, style, x, y)));
  }
};

kit::BaseUnits Units() {
  LONG units = GetDialogBaseUnits();
  return {LOWORD(units), HIWORD(units)};
}

// A left edge that no unit value of a template reaches with these base units, or 0.
int UnreachableX(kit::BaseUnits b) {
  for (int x = 11; x < 40; ++x)
    if (!kit::LandingUnitsX(x, b)) return x;
  return 0;
}

TEST(Dialog, ControlsGoIntoTheDialogCreatedLastWithIdsFromTheirCount) {
  auto first = HDialog::New({});
  auto second = HDialog::New({});
  EXPECT_EQ(HDialog::oDefaultParent(), second);
  HStatic* a = HStatic::New({});
  HStatic* b = HStatic::New({.id = 34002});
  HStatic* c = HStatic::New({});  // 34002 is taken: one down
  HStatic* d = HStatic::New({});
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

TEST(Dialog, AControlWithoutParentNeedsALiveDialog) {
  HDialog::New({});  // dropped at once
  EXPECT_THROW(HStatic::New({}), std::logic_error);
}

struct Counted {
  int checks = 0;
  bool allow = true;
};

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

  exit.allow = false;
  dialog->Close();
  EXPECT_EQ(exit.checks, 1);
  EXPECT_TRUE(IsWindow(dialog->handle()));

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
  ASSERT_GE(GetKeyState(VK_ESCAPE), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Counted exit;
    auto dialog = OpenModeless(exit, c.closable);
    HWND hwnd = dialog->handle();
    SendMessageA(hwnd, c.message, c.wparam, 0);
    EXPECT_EQ(exit.checks, c.checks);
    EXPECT_EQ(IsWindow(hwnd) != 0, c.checks == 0);
    exit.allow = true;
    dialog->Close();
  }
}

TEST(Dialog, ATemplateThePlatformRefusesLeavesTheDialogListedWithoutAWindow) {
  std::size_t before = HDialog::aDialogs().size();
  auto dialog = HDialog::New({.style = WS_POPUP, .width = 50, .height = 20});
  struct Odd : HControl {
    Odd() : HControl({.windowClass = "NoSuchWindowClass", .width = 10, .height = 10}) {}
    static void Add() { Attach(std::unique_ptr<Odd>(new Odd)); }
  };
  Odd::Add();
  dialog->Activate(true);
  EXPECT_EQ(dialog->handle(), nullptr);
  EXPECT_EQ(HDialog::aDialogs().size(), before + 1);
  dialog->Close();  // nothing to close
}

TEST(Dialog, FromTheFirstControlTheTemplateCannotPlaceTheRestAreMadeLikeItsItemsAtTheirPixelsInCreationOrder) {
  const kit::BaseUnits b = Units();
  const int odd = UnreachableX(b);
  ASSERT_NE(odd, 0) << "every pixel has a unit value with base units " << b.x << "x" << b.y;
  ASSERT_TRUE(kit::PlaceItem({"EDIT", "", 0, 0, 90, 10, 100, 24, 0}, b).lands);
  auto dialog = HDialog::New({.style = WS_POPUP, .width = 250, .height = 120, .title = "kit placement test"});
  const Plain* controls[] = {Plain::Add("EDIT", WS_BORDER, 90, 10),  // in the template
                             Plain::Add("EDIT", WS_BORDER, odd, 40), Plain::Add("EDIT", WS_BORDER, 90, 70)};
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());

  HWND first = controls[0]->handle();
  ASSERT_TRUE(first);
  const LONG_PTR style = GetWindowLongPtrA(first, GWL_STYLE), exStyle = GetWindowLongPtrA(first, GWL_EXSTYLE);
  EXPECT_EQ(style & WS_BORDER, 0) << "a border becomes a sunken edge";
  EXPECT_EQ(exStyle & (WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY), WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY);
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
    EXPECT_EQ(demo::Width(r), kit::PixelsX(kit::DialogUnitsX(100, b), b));
    EXPECT_EQ(demo::Height(r), kit::PixelsY(kit::DialogUnitsY(24, b), b));
  }
  dialog->Close();
}

TEST(Dialog, AControlThePlatformCannotMakeOutsideTheTemplateStaysWithoutAWindow) {
  const int odd = UnreachableX(Units());
  ASSERT_NE(odd, 0);
  auto dialog = HDialog::New({.style = WS_POPUP, .width = 250, .height = 80, .title = "kit placement test"});
  Plain* field = Plain::Add("EDIT", 0, odd, 10);
  Plain* none = Plain::Add("NoSuchWindowClass", 0, odd, 40);
  dialog->Activate(true);
  ASSERT_TRUE(dialog->handle());
  EXPECT_TRUE(IsWindow(field->handle()));
  EXPECT_EQ(none->handle(), nullptr);
  dialog->Close();
  EXPECT_EQ(dialog->handle(), nullptr);
}

TEST(Dialog, ALabelOpensWithTheTextSetBeforeItsWindowSizedToThat) {
  auto dialog = HDialog::New(
      {.style = WS_POPUP, .width = 200, .height = 50, .title = "kit label test", .font = HFont::Add("", 0, -13, 400)});
  HStatic* label = HStatic::New({.x = 10, .y = 10, .width = 100, .height = 22, .text = "IP.:"});
  label->SetText("Comando:");
  dialog->Activate(true);
  ASSERT_TRUE(label->handle());
  char text[32] = {};
  GetWindowTextA(label->handle(), text, sizeof text);
  EXPECT_STREQ(text, "Comando:");
  SIZE extent = demo::TextExtent("Comando:", -13);
  RECT r = demo::RectInClient(label->handle(), dialog->handle());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(demo::Width(r), extent.cx + 2);
  EXPECT_EQ(demo::Height(r), extent.cy);
  dialog->Close();
}

}  // namespace
