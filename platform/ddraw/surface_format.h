// The pixel formats of surfaces: how DirectDraw describes them, how SDL2
// stores them and how GDI reads them.
#pragma once

#include <ddraw.h>

#include <cstdint>

#include "gdi32/pixel_format.h"

namespace standin::ddraw {

struct SurfaceFormat {
  int bitsPerPixel = 32;
  uint32_t sdlFormat = 0;  // an SDL_PIXELFORMAT_*
  DDPIXELFORMAT description{};
  gdi::PixelFormat gdi;
};

// The desktop's format: 8 (palettized), 16 (5-6-5), 24 or 32 bits.
SurfaceFormat DisplayFormat();
// The format a DDPIXELFORMAT asks for; false when surfaces cannot have it.
bool FormatFromDescription(const DDPIXELFORMAT& description, SurfaceFormat* format);

}  // namespace standin::ddraw
