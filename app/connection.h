#pragma once
#include "app/transport/inet.h"

// The one connection to the relay controller, program-wide: empty until the first connect attempt
// that passes its checks; then the latest attempt's record, open, failed or closed. CONECTAR
// assigns it, DESCONECTAR and INICIA_TESTE close it; a connection still open when the program
// ends is closed by the entry point after MAIN returns.
extern Socket PSOCKET;
