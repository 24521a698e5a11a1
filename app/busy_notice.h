#pragma once
#include <memory>
#include <string>

class HDialog;

// The busy notice of one run of the connect operation. The run declares its slot
//   BusyNoticeSlot ODLGHABLA;
// and MSGRUN, MSGRUN2, HW_ATUALIZA_DIALOGO and FIM_RUN reach the innermost live slot: a nested
// run's slot hides the outer one until it ends. Dropping the slot neither closes nor destroys its
// notice: an open notice lives in HDialog::aDialogs() until its window goes.
class BusyNoticeSlot {
 public:
  BusyNoticeSlot();
  ~BusyNoticeSlot();
  BusyNoticeSlot(const BusyNoticeSlot&) = delete;
  BusyNoticeSlot& operator=(const BusyNoticeSlot&) = delete;

  std::shared_ptr<HDialog> notice;

  static BusyNoticeSlot* Current();

 private:
  BusyNoticeSlot* outer_;
};

// Opens the notice with `text`, then sets the text once more; on screen with its text on return.
void MSGRUN(const std::string& text);
// Creates the notice with its label `oTimHabla`, stores it in the slot and opens it modeless.
// Throws std::logic_error outside a slot.
void MSGRUN2(const std::string& text);
// Sets `text` on the notice's label; drops every failure silently.
void HW_ATUALIZA_DIALOGO(const std::string& text);
// Asks the slot's notice, if any, to close; the exit check may refuse and leave it open.
void FIM_RUN();
