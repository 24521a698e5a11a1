#pragma once

// The title of every message box of the console.
inline constexpr const char* kMessageTitle = "Aviso do Sistema";
