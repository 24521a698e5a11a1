#pragma once

// The console's whole run, as relaytest.exe's entry point makes it: the fault handler, the
// tooltips, the main window until it ends, then the close of a connection still open. Gives the
// program's exit status.
int RunConsole();
