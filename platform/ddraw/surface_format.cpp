/*
 * Builds a surface's format in the three shapes its users need: a DDPIXELFORMAT for DirectDraw
 * callers, an SDL pixel format for blits and a GDI one for device contexts. Both entry points
 * settle on a bit depth and masks, from the desktop's mode or from a caller's description, and
 * leave the rest to Make. Make checks nothing, so a new layout has to be vetted before it gets
 * there.
 */
#include "ddraw/surface_format.h"

#include <SDL_surface.h>

#include <cstring>

#include "gdi32/default_palette.h"
#include "desktop/desktop.h"

namespace standin::ddraw {
namespace {

SurfaceFormat Make(int bits, uint32_t red, uint32_t green, uint32_t blue) {
  SurfaceFormat f;
  f.bitsPerPixel = bits;
  DDPIXELFORMAT& d = f.description;
  std::memset(&d, 0, sizeof d);
  d.dwSize = sizeof d;
  d.dwRGBBitCount = static_cast<DWORD>(bits);
  // The masks stay zero here, as an index has no colour bits.
  if (bits == 8) {
    d.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    f.sdlFormat = SDL_PIXELFORMAT_INDEX8;
    f.gdi = gdi::IndexedFormat(8, gdi::DefaultPalette());
    return f;
  }
  d.dwFlags = DDPF_RGB;
  d.dwRBitMask = red;
  d.dwGBitMask = green;
  d.dwBBitMask = blue;
  if (bits == 16) {
    // Green tells the two layouts apart: 6 bits, 0x07E0, in 5-6-5, and 5 bits, 0x03E0, in 5-5-5.
    bool is565 = green == 0x07E0;
    f.sdlFormat = is565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    f.gdi = is565 ? gdi::Rgb565Format() : gdi::Rgb555Format();
  } else {
    // 24 bits are the bytes blue, green, red; 32 bits 0x00RRGGBB.
    f.sdlFormat = bits == 24 ? SDL_PIXELFORMAT_BGR24 : SDL_PIXELFORMAT_RGB888;
    f.gdi = gdi::Rgb888Format(bits);
  }
  return f;
}

}  // namespace

SurfaceFormat DisplayFormat() {
  switch (desktop::CurrentDesktopMode().bitsPerPixel) {
    case 8:
      return Make(8, 0, 0, 0);
    case 16:
      return Make(16, 0xF800, 0x07E0, 0x001F);
    case 24:
      return Make(24, 0xFF0000, 0x00FF00, 0x0000FF);
    default:
      return Make(32, 0xFF0000, 0x00FF00, 0x0000FF);
  }
}

bool FormatFromDescription(const DDPIXELFORMAT& d, SurfaceFormat* format) {
  if (d.dwFlags & (DDPF_FOURCC | DDPF_ALPHAPIXELS | DDPF_PALETTEINDEXED4)) return false;
  const uint32_t r = d.dwRBitMask, g = d.dwGBitMask, b = d.dwBBitMask;
  switch (d.dwRGBBitCount) {
    case 8:
      if (!(d.dwFlags & DDPF_PALETTEINDEXED8)) return false;
      *format = Make(8, 0, 0, 0);
      return true;
    case 16:
      if (r == 0xF800 && g == 0x07E0 && b == 0x001F) {
        *format = Make(16, r, g, b);
        return true;
      }
      // Surfaces may have 5-5-5, although DisplayFormat gives 5-6-5 for a 16-bit desktop.
      if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) {
        *format = Make(16, r, g, b);
        return true;
      }
      return false;
    case 24:
    case 32:
      // Masks left out stand for the usual ones.
      if ((r == 0xFF0000 && g == 0x00FF00 && b == 0x0000FF) || (!r && !g && !b)) {
        *format = Make(static_cast<int>(d.dwRGBBitCount), 0xFF0000, 0x00FF00, 0x0000FF);
        return true;
      }
      // Leaving out only some of the masks is refused.
      return false;
    default:
      return false;
  }
}

}  // namespace standin::ddraw
