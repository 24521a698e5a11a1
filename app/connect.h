#pragma once
#include <string>

class HButtonEX;
class HEdit;

// The click action of "&Conectar": checks the address and port, shows the busy notice while the
// connection is made and the two connection commands are sent, then switches the five controls
// to the connected configuration. Every outcome ends in a message box.
void CONECTAR(const std::string& address, long long port, HButtonEX* oBTN1, HButtonEX* oBTN2, HButtonEX* oBTN3,
              HEdit* oIP, HEdit* oPORTA);

// The click action of "&Desconectar": closes the connection, stops the socket layer once and
// switches back to the disconnected configuration; the fields only after "Desconectado".
void DESCONECTAR(HButtonEX* oBTN1, HButtonEX* oBTN2, HButtonEX* oBTN3, HEdit* oIP, HEdit* oPORTA);
