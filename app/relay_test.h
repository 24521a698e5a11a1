#pragma once
#include <string>

class HEdit;

// The click action of "&Testar": one relay test on PSOCKET with the command letter of `command`
// and `relay`, written into the results box `oRETORNO`: the command sent, for "S" the answer,
// and the time taken.
void INICIA_TESTE(const std::string& command, long long relay, HEdit* oRETORNO);
