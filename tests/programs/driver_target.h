// The window of driver_target, the program the UI driver's own tests drive.
#pragma once

namespace driver_target {

constexpr const char* kTitle = "Driver Target";
constexpr const char* kClass = "DriverTarget";
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 240;
// The client background, plain so that a pixel read can tell it from anything else.
constexpr unsigned char kBackground[3] = {0x20, 0x60, 0xA0};
// The status label's background while "Bloquear" blocks the thread.
constexpr unsigned char kBusy[3] = {0xC0, 0x10, 0x10};

enum Id {
  kEdit = 101,
  kSecondEdit = 102,
  kNotice = 201,  // "Aviso": MessageBoxA "Aviso do Sistema" with "Relé: " and the edit's text
  kQuit = 202,    // "Sair": ends the program with the number in the edit as exit code
  kCount = 203,   // "Contar": adds one to the count label
  kBlock = 204,   // "Bloquear": paints the status label kBusy, blocks the thread for kBlockMs, then clears it
  kCountLabel = 301,
  kClickLabel = 302,  // "x,y" of the last left button press on the background, client coordinates
  kStatusLabel = 303,
  kKeysLabel = 304,  // "F4" when F4 was down (GetKeyState) at the last "Contar", else empty
};
constexpr int kBlockMs = 1500;

}  // namespace driver_target
