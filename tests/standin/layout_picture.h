// A 4 x 2 picture of four colours, one in each quarter, in any of the
// layouts the stand-in's surfaces have: what the presenting tests hand over.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "backend/backend.h"

namespace standin_test {

constexpr uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Which quarter of a `width` x `height` picture (x, y) lies in.
inline int QuarterOf(int x, int y, int width, int height) {
  return (x >= width / 2) + 2 * (y >= height / 2);
}

struct Picture {
  std::vector<uint8_t> bytes;
  uint32_t palette[256] = {};
  standin::backend::PixelView view;  // points into the two above
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

// The picture in `bits` per pixel: 8 (a palette), 16 (5-6-5), 24 or 32.
inline void MakePicture(int bits, Picture& p) {
  const int width = 4, height = 2, bytes = bits / 8;
  p.bytes.assign(static_cast<size_t>(width * height * bytes), 0);
  for (int i = 0; i < 4; ++i) p.palette[i + 10] = kQuarters[i];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int quarter = QuarterOf(x, y, width, height);
      uint32_t value = kQuarters[quarter];
      if (bits == 8) value = static_cast<uint32_t>(10 + quarter);
      if (bits == 16)
        value = (value >> 19 & 0x1F) << 11 | (value >> 10 & 0x3F) << 5 | (value >> 3 & 0x1F);
      std::memcpy(&p.bytes[static_cast<size_t>((y * width + x) * bytes)], &value,
                  static_cast<size_t>(bytes));
    }
  p.view.pixels = p.bytes.data();
  p.view.width = width;
  p.view.height = height;
  p.view.pitch = width * bytes;
  p.view.bitsPerPixel = bits;
  if (bits == 16) {
    p.view.redMask = 0xF800;
    p.view.greenMask = 0x07E0;
    p.view.blueMask = 0x001F;
  }
  if (bits == 8) p.view.palette = p.palette;
}

// Whether `shown` is `wanted` as far as `bits` can tell: 16-bit pixels keep
// 5 or 6 bits of each channel; the others exactly.
inline bool Near(uint32_t shown, uint32_t wanted, int bits) {
  const int tolerance = bits == 16 ? 8 : 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(shown >> shift & 0xFF);
    const int b = static_cast<int>(wanted >> shift & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

}  // namespace standin_test
