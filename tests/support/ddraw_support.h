// A DirectDraw object at the normal cooperative level and off-screen
// surfaces of a chosen pixel format, with their pixels readable, for tests
// that check what was drawn.
#pragma once

#include <ddraw.h>

#include <cstdint>

namespace testing_support {

class DirectDrawFixture {
 public:
  DirectDrawFixture();
  ~DirectDrawFixture();
  IDirectDraw* get() const { return directDraw_; }

  // An off-screen surface of `bitsPerPixel` 16, 24 or 32 (RGB) or 8
  // (palettized); null on failure.
  IDirectDrawSurface* CreateSurface(int width, int height, int bitsPerPixel) const;

 private:
  IDirectDraw* directDraw_ = nullptr;
};

// The pixel value at (x, y), read through Lock; 0xFFFFFFFF when the lock fails.
uint32_t PixelAt(IDirectDrawSurface* surface, int x, int y);
// Sets every pixel to `value`.
void Fill(IDirectDrawSurface* surface, uint32_t value);

}  // namespace testing_support
