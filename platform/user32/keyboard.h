// The keyboard's characters: what a virtual key types, as the platform's US
// layout does when a key arrives without the desktop's own text for it.
#pragma once

#include <windows.h>

namespace standin::user32 {

// The character that key `vk` types with the shift, control and caps lock
// state in `keyState` (GetKeyState's bytes), or -1 for a key that types none.
int CharacterOfKey(UINT vk, const BYTE keyState[256]);

}  // namespace standin::user32
