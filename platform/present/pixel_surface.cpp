/*
 * Wraps pixels held by the caller in SDL surfaces, copies a picture into a frame and reads a
 * surface back as packed 32-bit pixels. PutPixels wraps its source for the length of the call,
 * blits directly when the sizes match, and otherwise gets a rectangle from Place, blackens what
 * lies around it and scales into it. The wrapping surfaces borrow their memory, so it must outlive
 * them.
 */
#include "present/pixel_surface.h"

#include "present/placement.h"

namespace standin::present {

SurfacePtr SurfaceOver(const backend::PixelView& v) {
  const int bpp = v.bitsPerPixel;
  SurfacePtr s(SDL_CreateRGBSurfaceFrom(
      const_cast<void*>(v.pixels), v.width, v.height, bpp, v.pitch, bpp == 8 ? 0 : v.redMask,
      bpp == 8 ? 0 : v.greenMask, bpp == 8 ? 0 : v.blueMask, bpp == 8 ? 0 : v.alphaMask));
  if (!s) return s;
  if (bpp == 8 && s->format->palette) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
      // Entries are 0x00RRGGBB: 0x00FF8000 becomes red 255, green 128, blue 0. A view without a
      // palette comes out all black; one with a palette must have 256 entries.
      const uint32_t c = v.palette ? v.palette[i] : 0;
      colours[i] = SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255};
    }
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  // SDL turns blending on for surfaces with an alpha mask; left on, pixels of alpha 0 would vanish
  // in the blit.
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
  return s;
}

SurfacePtr SurfaceOverXrgb(uint32_t* pixels, int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                       SDL_PIXELFORMAT_RGB888));
}

namespace {

// Black where the picture does not reach: the frame around `placed`.
void FillAround(SDL_Surface* frame, const SDL_Rect& placed) {
  const Uint32 black = SDL_MapRGB(frame->format, 0, 0, 0);
  // Top and bottom bands span the full width, side bands only the picture's height, so none
  // overlap. A 640x480 picture at (80, 60) in an 800x600 frame leaves two of 800x60 and two of
  // 80x480.
  const SDL_Rect bands[4] = {
      {0, 0, frame->w, placed.y},
      {0, placed.y + placed.h, frame->w, frame->h - placed.y - placed.h},
      {0, placed.y, placed.x, placed.h},
      {placed.x + placed.w, placed.y, frame->w - placed.x - placed.w, placed.h}};
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) SDL_FillRect(frame, &band, black);
}

}  // namespace

bool PutPixels(const backend::PixelView& pixels, SDL_Surface* frame, int logicalWidth,
               int logicalHeight) {
  if (!frame || !pixels.pixels) return false;
  SurfacePtr source = SurfaceOver(pixels);
  if (!source) return false;
  if (source->w == frame->w && source->h == frame->h)
    return SDL_BlitSurface(source.get(), nullptr, frame, nullptr) == 0;
  const Placement place =
      Place(source->w, source->h, frame->w, frame->h, logicalWidth > 0 ? logicalWidth : frame->w,
            logicalHeight > 0 ? logicalHeight : frame->h);
  if (place.width <= 0 || place.height <= 0) return false;
  SDL_Rect placed{place.x, place.y, place.width, place.height};
  FillAround(frame, placed);
  // SDL's scaled blit of software surfaces is nearest-neighbour: at a whole
  // factor each pixel becomes a crisp block.
  if (pixels.bitsPerPixel != 8 || source->format->format == frame->format->format)
    return SDL_BlitScaled(source.get(), nullptr, frame, &placed) == 0;
  if (SurfacePtr converted{SDL_ConvertSurface(source.get(), frame->format, 0)}) {
    // SDL's scaled blit from a palette into another format leaves the
    // picture black: the colours first, then the scaling.
    return SDL_BlitScaled(converted.get(), nullptr, frame, &placed) == 0;
  }
  return false;
}

bool ReadXrgb(SDL_Surface* surface, int* width, int* height, std::vector<uint32_t>* pixels) {
  if (!surface) return false;
  SurfacePtr copy(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_XRGB8888, 0));
  if (!copy) return false;
  *width = copy->w;
  *height = copy->h;
  pixels->resize(static_cast<size_t>(copy->w) * copy->h);
  for (int y = 0; y < copy->h; ++y) {
    // Rows are stepped by pitch in bytes, since SDL may pad them; the output has no padding.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(copy->pixels) +
                                                        y * copy->pitch);
    for (int x = 0; x < copy->w; ++x)
      (*pixels)[static_cast<size_t>(y) * copy->w + x] = row[x] & 0xFFFFFF;
  }
  return true;
}

}  // namespace standin::present
