// The busy notice's slot and operations in this process (F4 is up here).
#include "app/busy_notice.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "kit/dialog.h"
#include "kit/static.h"

namespace {

// at() throws std::out_of_range for a notice without controls, and the reference dynamic_cast
// throws std::bad_cast when the first control is not an HStatic.
HStatic& Label(const std::shared_ptr<HDialog>& notice) { return dynamic_cast<HStatic&>(*notice->aControls().at(0)); }

// Traces two slots: the outer notice stays open and unchanged while the inner slot is current, and
// each FIM_RUN closes only its own slot's notice.
TEST(BusyNoticeSlot, ANestedSlotHidesTheOuterOneAndEachFimRunClosesItsOwnNotice) {
  std::size_t before = HDialog::aDialogs().size();
  BusyNoticeSlot outer;
  MSGRUN("Aguarde, Conectando...");
  std::shared_ptr<HDialog> first = outer.notice;
  ASSERT_TRUE(first && first->handle());
  EXPECT_EQ(Label(first).GetText(), "Aguarde, Conectando...");
  EXPECT_EQ(first->Member("oTimHabla"), first->aControls()[0].get());
  {
    BusyNoticeSlot inner;
    EXPECT_EQ(BusyNoticeSlot::Current(), &inner);
    FIM_RUN();  // its own slot is empty
    // The update goes to the current, empty inner slot, so the outer notice's text stays as it
    // was.
    HW_ATUALIZA_DIALOGO("ignored");
    EXPECT_TRUE(first->handle());
    EXPECT_EQ(Label(first).GetText(), "Aguarde, Conectando...");
    MSGRUN("segundo");
    std::shared_ptr<HDialog> second = inner.notice;
    ASSERT_TRUE(second && second->handle());
    // Both notices are open at once: the outer one and the inner one.
    EXPECT_EQ(HDialog::aDialogs().size(), before + 2);
    FIM_RUN();
    EXPECT_EQ(second->handle(), nullptr);
    EXPECT_TRUE(first->handle());
  }
  // Once the inner slot ends, the outer one is current again and receives the next update.
  EXPECT_EQ(BusyNoticeSlot::Current(), &outer);
  HW_ATUALIZA_DIALOGO("de novo");
  EXPECT_EQ(Label(first).GetText(), "de novo");
  FIM_RUN();
  EXPECT_EQ(first->handle(), nullptr);
  EXPECT_EQ(outer.notice, first);  // the slot still holds the closed notice
  FIM_RUN();                       // a second close does nothing
  // Both notices have left the dialog list once closed, though the outer slot still holds its
  // pointer.
  EXPECT_EQ(HDialog::aDialogs().size(), before);
}

// The label's window width matches width(); a shorter text shrinks it, the same text restores the
// same width, and its left and top stay at 45 and 26.
TEST(BusyNoticeSlot, TheLabelSizesItselfToItsTextAtEverySetting) {
  BusyNoticeSlot slot;
  MSGRUN("Aguarde, Conectando...");
  HStatic& label = Label(slot.notice);
  RECT r;
  GetWindowRect(label.handle(), &r);
  EXPECT_EQ(r.right - r.left, label.width());
  int wide = label.width();
  HW_ATUALIZA_DIALOGO("Aguarde");
  EXPECT_LT(label.width(), wide);
  EXPECT_EQ(label.x(), 45);
  EXPECT_EQ(label.y(), 26);
  HW_ATUALIZA_DIALOGO("Aguarde, Conectando...");
  EXPECT_EQ(label.width(), wide);
  char text[64] = {};
  GetWindowTextA(label.handle(), text, sizeof text);
  EXPECT_STREQ(text, "Aguarde, Conectando...");
  FIM_RUN();
}

// Each update meets a case with no label to set: no slot, an empty slot, a notice with no
// controls, and a first control that is a button. The test passes if none of them throws.
TEST(BusyNoticeSlot, TheTextUpdateDropsEveryFailure) {
  HW_ATUALIZA_DIALOGO("no slot at all");
  BusyNoticeSlot slot;
  HW_ATUALIZA_DIALOGO("empty slot");
  slot.notice = HDialog::New({});
  HW_ATUALIZA_DIALOGO("a notice without controls");
  struct NotALabel : HControl {
    NotALabel() : HControl({.windowClass = "BUTTON"}) {}
    static void Add() { Attach(std::unique_ptr<NotALabel>(new NotALabel)); }
  };
  NotALabel::Add();
  HW_ATUALIZA_DIALOGO("a first control that is not a label");
  SUCCEED();
}

// MSGRUN2 throws std::logic_error without a current slot; the FIM_RUN after it must not fail
// either.
TEST(BusyNoticeSlot, OpeningANoticeNeedsASlot) {
  ASSERT_EQ(BusyNoticeSlot::Current(), nullptr);
  EXPECT_THROW(MSGRUN2("x"), std::logic_error);
  FIM_RUN();
}

}  // namespace
