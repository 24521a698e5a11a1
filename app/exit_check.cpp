#include "app/exit_check.h"

#include "kit/keyboard.h"

bool NOSAIDAF4() { return GETKEYSTATE(VK_F4) >= 0; }
