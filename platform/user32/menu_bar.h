// The menu bar as the platform draws it: a light grey strip with the
// top-level items' texts.
#pragma once

#include <SDL_surface.h>

#include "user32/menu.h"

namespace standin::user32 {

// Draws `menu`'s bar across the top `height` rows of `target`.
void DrawMenuBar(SDL_Surface* target, const Menu& menu, int height);

}  // namespace standin::user32
