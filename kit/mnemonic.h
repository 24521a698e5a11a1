#pragma once
#include "kit/win.h"

class HButtonEX;

// The thread's mnemonic letters: a message hook that takes over the key messages of a letter
// that presses an HButtonEX of the window (see HButtonEX) and posts the button one of these.
namespace kit {

constexpr UINT kMnemonicFocus = WM_APP + 0x3A1;  // the Alt case: the focus moves to the button
constexpr UINT kMnemonicPress = WM_APP + 0x3A2;  // the letter came up: the button is pressed

// Once per thread; later calls do nothing.
void InstallMnemonicHook();
// Buttons the hook looks among, in creation order.
void AddMnemonicButton(HButtonEX* button);
void RemoveMnemonicButton(HButtonEX* button);
// Forgets the presses that went down while `focus` had the focus: their key-up presses nothing.
void DropMnemonicsHeldBy(HWND focus);

}  // namespace kit
