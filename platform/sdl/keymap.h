// SDL's keys as the platform's virtual-key codes.
#pragma once

#include <SDL.h>
#include <windows.h>

namespace standin::sdl {

struct VirtualKey {
  UINT vk = 0;  // 0: a key the platform has no code for
  bool extended = false;
};

VirtualKey VirtualKeyOf(const SDL_Keysym& key);

}  // namespace standin::sdl
