// What both backends do with the pixels that cross the backend interface,
// on SDL2's pixel library: a surface over a PixelView, a picture copied into
// a frame (placed by the presenting rule when the sizes differ), and a surface read back as XRGB.
#pragma once

#include <SDL_surface.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backend/backend.h"

namespace standin::present {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A surface over the view's pixels (no copy), with its palette, blending
// off; null when the layout is one SDL has no format for.
SurfacePtr SurfaceOver(const backend::PixelView& pixels);
// A surface over `width` x `height` pixels 0x00RRGGBB, rows without gaps.
SurfacePtr SurfaceOverXrgb(uint32_t* pixels, int width, int height);

// Copies `pixels` into `frame`, placed by the presenting rule when the sizes
// differ (present/placement.h; the frame standing for logicalWidth x
// logicalHeight pixels, or its own size when they are 0): the whole frame is
// written, black around the picture. False when nothing could be.
bool PutPixels(const backend::PixelView& pixels, SDL_Surface* frame, int logicalWidth = 0,
               int logicalHeight = 0);

// The surface's pixels as 0x00RRGGBB, rows without gaps; false (and nothing
// written) when it cannot be converted.
bool ReadXrgb(SDL_Surface* surface, int* width, int* height, std::vector<uint32_t>* pixels);

}  // namespace standin::present
