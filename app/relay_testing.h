#pragma once
#include <string>

class HEdit;

// The click action of "&Testar": one relay test on PSOCKET with the command letter of `command`
// and `relay`, written into the results box `oRETORNO`: the command sent, for "S" the answer,
// and the time taken.
void INICIA_TESTE(const std::string& command, long long relay, HEdit* oRETORNO);

// Called by INICIA_TESTE just before the relay command for `relay` is sent. The console's own
// definition (app/relay_testing_seam.cpp, alone in its file) does nothing; the test build
// relaytest_drill links one of its own in its place.
void BeforeRelayCommandSent(long long relay);
