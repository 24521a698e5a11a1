#include "app/connection.h"
#include "app/fault_handler.h"
#include "app/main_window.h"
#include "kit/tooltip.h"
#include "kit/win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  ERRORSYS();
  kit::UseTooltips();
  MAIN();
  PSOCKET.reset();  // closes a connection still open
  return 0;
}
