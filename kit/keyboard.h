#pragma once
#include "kit/win.h"

// The state of virtual key `key` as of the keyboard input this thread has already taken from its
// queue (GetKeyState), sign-extended: negative exactly while the key is down.
inline int GETKEYSTATE(int key) { return GetKeyState(key); }
