#pragma once
#include <string>

// Information box "Aviso do Sistema" with an OK button, owned by and modal to the window active
// when it opens; returns once it is dismissed.
void MSGINFO(const std::string& text);
