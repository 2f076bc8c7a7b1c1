// The test library's look at what an SDL window shows (testing/observe.h):
// its window surface, read back.
#include <SDL.h>

#include "present/pixel_surface.h"
#include "testing/observe.h"

namespace standin::observe {

backend::Image ReadFrame(backend::NativeWindow window) {
  backend::Image image;
  SDL_Window* native = window ? SDL_GetWindowFromID(window) : nullptr;
  if (!native ||
      !present::ReadXrgb(SDL_GetWindowSurface(native), &image.width, &image.height, &image.argb))
    return image;
  for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;
  return image;
}

}  // namespace standin::observe
