/*
 * Serves as the Windows entry point and hands the whole run to RunConsole, returning its status.
 */
#include "app/console.h"
#include "kit/win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunConsole(); }
