#include "kit/message_box.h"

#include "kit/win.h"

void MSGINFO(const std::string& text) {
  MessageBoxA(GetActiveWindow(), text.c_str(), "Aviso do Sistema", MB_ICONINFORMATION | MB_OK);
}
