#include "app/connection.h"
#include "app/main_window.h"
#include "kit/tooltip.h"
#include "kit/win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  kit::UseTooltips();
  MAIN();
  PSOCKET.reset();  // closes a connection still open
  return 0;
}
