/*
 * Describes an SDL surface to the backend by pointing at its pixels and copying its layout; only
 * palette colours are repacked, into an array the caller supplies.
 */
#include "user32/pixel_view.h"

namespace standin::user32 {

backend::PixelView ViewOf(const SDL_Surface& surface, uint32_t (&palette)[256], bool opaque) {
  backend::PixelView view;
  view.pixels = surface.pixels;
  view.width = surface.w;
  view.height = surface.h;
  view.pitch = surface.pitch;
  view.bitsPerPixel = surface.format->BitsPerPixel;
  view.redMask = surface.format->Rmask;
  view.greenMask = surface.format->Gmask;
  view.blueMask = surface.format->Bmask;
  view.alphaMask = opaque ? 0 : surface.format->Amask;
  if (const SDL_Palette* colors = surface.format->palette) {
    for (int i = 0; i < 256; ++i) {
      // Entries past the surface's own colours become black, so every 8-bit pixel value has an
      // entry; {255, 128, 0} is packed as 0xFF8000.
      SDL_Color c = i < colors->ncolors ? colors->colors[i] : SDL_Color{0, 0, 0, 255};
      palette[i] = static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    }
    view.palette = palette;
  }
  return view;
}

}  // namespace standin::user32
