/*
 * A negative key state marks F4 as down, so the check passes only with F4 up.
 */
#include "app/exit_check.h"

#include "app/call_level.h"
#include "kit/keyboard.h"

bool NOSAIDAF4() {
  Level level("NOSAIDAF4", __LINE__);
  return GETKEYSTATE(VK_F4) >= 0;
}
