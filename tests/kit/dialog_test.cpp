// HDialog in this process, without input: ids, default parent, names, and the close paths of a
// modeless dialog driven by the messages the platform would send.
#include "kit/dialog.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/static.h"

namespace {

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

}  // namespace
