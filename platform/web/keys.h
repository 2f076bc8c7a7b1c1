// The platform's virtual-key codes of the browser's keys, named by their
// place on the keyboard (KeyboardEvent.code), as the platform names them.
#pragma once

#include <string_view>

namespace standin::web {

struct VirtualKey {
  unsigned vk = 0;  // 0: none
  bool extended = false;
};

// `numLock`: whether the keypad's keys type digits (the key they sent is a
// digit or the decimal point) rather than moving the caret.
VirtualKey VirtualKeyOfCode(std::string_view code, bool numLock);

}  // namespace standin::web
