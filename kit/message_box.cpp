/*
 * Shows a modal information box through MessageBoxA, owned by HDialog::OwnerNow().
 */
#include "kit/message_box.h"

#include "kit/dialog.h"
#include "kit/win.h"

void MSGINFO(const std::string& text, const std::string& title) {
  MessageBoxA(HDialog::OwnerNow(), text.c_str(), title.c_str(), MB_ICONINFORMATION | MB_OK);
}
