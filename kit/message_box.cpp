#include "kit/message_box.h"

#include "kit/dialog.h"
#include "kit/win.h"

void MSGINFO(const std::string& text) {
  MessageBoxA(HDialog::OwnerNow(), text.c_str(), "Aviso do Sistema", MB_ICONINFORMATION | MB_OK);
}
