// An SDL surface's pixels as the backend reads them.
#pragma once

#include <SDL_surface.h>

#include <cstdint>

#include "backend/backend.h"

namespace standin::user32 {

// The view of `surface`, whose pixels must stay where they are (locked, if
// the surface needs it) while the view is used. `palette` receives the
// colours of an 8-bit surface. With `opaque`, an alpha channel is ignored.
backend::PixelView ViewOf(const SDL_Surface& surface, uint32_t (&palette)[256], bool opaque);

}  // namespace standin::user32
