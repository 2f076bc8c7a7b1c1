// Pixels as GDI sees them: the formats of bitmaps and surfaces, reading and
// writing single pixels, and converting between a COLORREF and a pixel value
// the way the platform does (truncating to fewer bits, widening by repeating
// the high bits, the nearest entry of a colour table).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace standin::gdi {

struct PixelFormat {
  int bitsPerPixel = 32;  // 1, 4, 8, 16, 24 or 32
  // Red, green and blue masks of 16- and 32-bit pixels (24-bit pixels are
  // always the bytes blue, green, red).
  uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
  // The colour table of 1-, 4- and 8-bit pixels: 2^bitsPerPixel entries.
  const RGBQUAD* colors = nullptr;

  bool Indexed() const { return bitsPerPixel <= 8; }
  int ColorCount() const { return Indexed() ? 1 << bitsPerPixel : 0; }
};

PixelFormat Rgb555Format();
PixelFormat Rgb565Format();
PixelFormat Rgb888Format(int bitsPerPixel);  // 24 or 32
PixelFormat IndexedFormat(int bitsPerPixel, const RGBQUAD* colors);

// A rectangle of pixels in memory, addressed from its top row (a bottom-up
// bitmap has a negative stride).
struct PixelView {
  uint8_t* top = nullptr;
  ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  PixelFormat format;

  uint8_t* Row(int y) const { return top + y * stride; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

uint32_t ReadPixel(const PixelView& view, int x, int y);
void WritePixel(const PixelView& view, int x, int y, uint32_t pixel);

// The colour of a pixel value, as a COLORREF (0x00BBGGRR).
COLORREF PixelToColor(const PixelFormat& format, uint32_t pixel);
// The pixel value nearest to an RGB colour (the low 24 bits of `color`).
uint32_t ColorToPixel(const PixelFormat& format, COLORREF color);
// The index of the colour table entry nearest to `color`: least squared
// distance, the lowest index among equals.
uint32_t NearestColorIndex(const RGBQUAD* colors, int count, COLORREF color);

// Bytes of one row of a bitmap `width` pixels wide, padded to 32 bits.
inline size_t DwordStride(int width, int bitsPerPixel) {
  return ((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

}  // namespace standin::gdi
