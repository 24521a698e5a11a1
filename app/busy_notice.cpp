/*
 * Keeps a chain of busy notice slots threaded through the slots themselves. Each slot records the
 * slot that was current when it was made and puts it back when destroyed, so Current always gives
 * the innermost live slot. MSGRUN2 builds the notice dialog and its label into that slot and opens
 * it. HW_ATUALIZA_DIALOGO rewrites the label's text, and FIM_RUN asks the dialog to close. MSGRUN2
 * throws outside a slot; the other two then do nothing.
 */
#include "app/busy_notice.h"

#include <stdexcept>

#include "app/call_level.h"
#include "app/exit_check.h"
#include "app/window_styles.h"
#include "kit/dialog.h"
#include "kit/font.h"
#include "kit/logic/fault.h"
#include "kit/static.h"

namespace {
// Head of the slot chain; null while no slot is alive.
BusyNoticeSlot* currentSlot = nullptr;
}

BusyNoticeSlot::BusyNoticeSlot() : outer_(currentSlot) { currentSlot = this; }

// Restores the enclosing slot. This is right only when slots end in the reverse order of their
// creation, as locals of nested runs do.
BusyNoticeSlot::~BusyNoticeSlot() { currentSlot = outer_; }

BusyNoticeSlot* BusyNoticeSlot::Current() { return currentSlot; }

void MSGRUN(const std::string& text) {
  Level level("MSGRUN", __LINE__);
  MSGRUN2(text);
  // Sets the same text again through the first-control lookup that later updates use.
  HW_ATUALIZA_DIALOGO(text);
}

void MSGRUN2(const std::string& text) {
  Level level("MSGRUN2", __LINE__);
  BusyNoticeSlot* slot = BusyNoticeSlot::Current();
  if (!slot) throw std::logic_error("MSGRUN2 outside a busy notice slot");
  slot->notice = HDialog::New({.style = kBusyNoticeStyle,
                               .width = 485,
                               .height = 60,
                               .title = "Processando...",
                               .bDestroy =
                                   [](HDialog&) {
                                     Level level("(b)MSGRUN2", __LINE__);
                                     // Refuses the close while F4 is held down.
                                     return NOSAIDAF4();
                                   },
                               .lExitOnEnter = false,
                               .lExitOnEsc = false,
                               .background = RGB(255, 255, 255)});
  // HW_ATUALIZA_DIALOGO reads the notice's first control as an HStatic, so this label must stay
  // the notice's first control.
  HStatic* label = HStatic::New({.x = 45,
                                 .y = 26,
                                 .width = 465,
                                 .height = 20,
                                 .text = text,
                                 .font = HFont::Add("", 0, -11, 400),
                                 .background = RGB(255, 255, 255)});
  label->Name("oTimHabla");
  slot->notice->Activate(true);
}

void HW_ATUALIZA_DIALOGO(const std::string& text) {
  Level level("HW_ATUALIZA_DIALOGO", __LINE__);
  try {
    kit::FaultsDropped dropped;
    BusyNoticeSlot* slot = BusyNoticeSlot::Current();
    if (!slot || !slot->notice) return;
    // at(0) throws on a notice with no controls, and a reference dynamic_cast throws std::bad_cast
    // on a control that is not an HStatic; both end in the catch below.
    dynamic_cast<HStatic&>(*slot->notice->aControls().at(0)).SetText(text);
  } catch (...) {
    // The notice's text is only a courtesy: a failure here must not stop the connect operation.
    kit::DropThrownChain();
  }
}

void FIM_RUN() {
  Level level("FIM_RUN", __LINE__);
  BusyNoticeSlot* slot = BusyNoticeSlot::Current();
  // The slot keeps its pointer after Close, so a later call asks the same dialog again.
  if (slot && slot->notice) slot->notice->Close();
}
