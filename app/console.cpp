#include "app/console.h"

#include "app/connection.h"
#include "app/fault_handler.h"
#include "app/main_window.h"
#include "kit/tooltip.h"

int RunConsole() {
  ERRORSYS();
  kit::UseTooltips();
  MAIN();
  PSOCKET.reset();  // closes a connection still open
  return 0;
}
