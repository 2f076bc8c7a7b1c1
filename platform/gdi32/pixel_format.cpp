/*
 * Reads and writes single pixels at 1 to 32 bits and converts their raw values to and from
 * COLORREF. Direct formats are described by channel masks, from which shifts and widths are worked
 * out on each conversion; indexed ones go through a colour table and a nearest-colour search. The
 * format values hold only a pointer to that table, and nothing here takes a lock.
 */
#include "gdi32/pixel_format.h"

namespace standin::gdi {
namespace {

// 0x07E0 gives 5. An empty mask gives 0; without that test the loop would never end.
int LowestBit(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

int BitCount(uint32_t mask) {
  int n = 0;
  // Each step clears the lowest set bit, so it runs once per bit set.
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// An 8-bit channel into a mask: its high bits, as many as the mask holds.
uint32_t ToChannel(uint32_t value8, uint32_t mask) {
  if (!mask) return 0;
  int bits = BitCount(mask);
  // For green 200 under mask 0x07E0, six bits remain: 200 >> 2 is 50, which moves up by 5 to
  // 0x0640. Masks wider than 8 bits get zeros below the value.
  uint32_t v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
  return (v << LowestBit(mask)) & mask;
}

// A channel out of a mask, widened to 8 bits by repeating its high bits
// (5 bits v give v << 3 | v >> 2, as the platform reports them).
uint32_t FromChannel(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int bits = BitCount(mask);
  uint32_t v = (pixel & mask) >> LowestBit(mask);
  // Wider channels keep their top 8 bits.
  if (bits >= 8) return v >> (bits - 8);
  uint32_t out = 0;
  // For the 5-bit value 0x13, the first pass gives 0x98 and the second adds 0x13 >> 2, or 4,
  // making 0x9C. Full channels thus reach 0xFF. The mask is not empty here, so `bits` is at least
  // 1 and the loop advances.
  for (int filled = 0; filled < 8; filled += bits) {
    int shift = 8 - bits - filled;
    out |= shift >= 0 ? v << shift : v >> -shift;
  }
  return out & 0xFF;
}

}  // namespace

PixelFormat Rgb555Format() {
  PixelFormat f;
  f.bitsPerPixel = 16;
  f.redMask = 0x7C00;
  f.greenMask = 0x03E0;
  f.blueMask = 0x001F;
  return f;
}

PixelFormat Rgb565Format() {
  PixelFormat f;
  f.bitsPerPixel = 16;
  f.redMask = 0xF800;
  f.greenMask = 0x07E0;
  f.blueMask = 0x001F;
  return f;
}

PixelFormat Rgb888Format(int bitsPerPixel) {
  PixelFormat f;
  // The masks keep PixelFormat's defaults; callers may replace them, as CreateDIBSection does.
  f.bitsPerPixel = bitsPerPixel;
  return f;
}

PixelFormat IndexedFormat(int bitsPerPixel, const RGBQUAD* colors) {
  PixelFormat f;
  f.bitsPerPixel = bitsPerPixel;
  f.redMask = f.greenMask = f.blueMask = 0;
  // Borrowed, not copied: the table must outlive the format and every copy of it.
  f.colors = colors;
  return f;
}

// Does not check x and y, so the caller must keep them inside the view.
uint32_t ReadPixel(const PixelView& view, int x, int y) {
  const uint8_t* row = view.Row(y);
  switch (view.format.bitsPerPixel) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      // Even x is the high half of the byte, odd x the low half.
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
      return row[x];
    case 16: {
      const uint8_t* p = row + 2 * x;
      // Assembled from bytes, so the result does not depend on the host's byte order or on
      // alignment.
      return p[0] | p[1] << 8;
    }
    case 24: {
      const uint8_t* p = row + 3 * x;
      return p[0] | p[1] << 8 | p[2] << 16;
    }
    default: {
      const uint8_t* p = row + 4 * x;
      // The cast keeps the top byte from being shifted into an int's sign bit.
      return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
  }
}

void WritePixel(const PixelView& view, int x, int y, uint32_t pixel) {
  uint8_t* row = view.Row(y);
  switch (view.format.bitsPerPixel) {
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Rewrites the whole byte to change one bit, so threads writing neighbouring pixels need a
      // common lock.
      row[x >> 3] = static_cast<uint8_t>((pixel & 1) ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | (pixel & 0xF) << shift);
      break;
    }
    case 8:
      row[x] = static_cast<uint8_t>(pixel);
      break;
    case 16:
      row[2 * x] = static_cast<uint8_t>(pixel);
      row[2 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      break;
    case 24:
      row[3 * x] = static_cast<uint8_t>(pixel);
      row[3 * x + 1] = static_cast<uint8_t>(pixel >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(pixel >> 16);
      break;
    default:
      // Stores all four bytes, so the bits outside the colour masks are overwritten as well.
      for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(pixel >> (8 * i));
      break;
  }
}

COLORREF PixelToColor(const PixelFormat& format, uint32_t pixel) {
  if (format.Indexed()) {
    // A missing table or an index out of range reads as black.
    if (!format.colors || pixel >= static_cast<uint32_t>(format.ColorCount())) return 0;
    const RGBQUAD& c = format.colors[pixel];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
  // Blue is the lowest byte of the pixel but red the lowest of a COLORREF, so the order is
  // reversed.
  if (format.bitsPerPixel == 24) return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
  return RGB(FromChannel(pixel, format.redMask), FromChannel(pixel, format.greenMask),
             FromChannel(pixel, format.blueMask));
}

uint32_t ColorToPixel(const PixelFormat& format, COLORREF color) {
  if (format.Indexed()) return NearestColorIndex(format.colors, format.ColorCount(), color);
  uint32_t r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  if (format.bitsPerPixel == 24) return r << 16 | g << 8 | b;
  return ToChannel(r, format.redMask) | ToChannel(g, format.greenMask) |
         ToChannel(b, format.blueMask);
}

// Compares by squared distance over the three channels, at most 3 * 255 * 255 = 195075, well below
// the starting value. An empty or missing table gives index 0.
uint32_t NearestColorIndex(const RGBQUAD* colors, int count, COLORREF color) {
  if (!colors) return 0;
  int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  uint32_t best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    int distance = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins among equal colours.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<uint32_t>(i);
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace standin::gdi
