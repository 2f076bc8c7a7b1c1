// SetPixel and GetPixel on DIB sections of each format: the pixel value
// stored, and the colour that comes back (the nearest one the format holds).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "gdi_test_support.h"

namespace {

using gdi_test::MakeInfo;
using gdi_test::SelectedDib;

// Several entries sit on rounding edges: 8 and 4 are the smallest values that survive in 5 and 6
// bits, while 7 and 3 drop to 0, and 0x7F and 0x80 differ in the top bit.
const COLORREF kColours[] = {
    RGB(255, 255, 255), RGB(0, 0, 0), RGB(200, 100, 50), RGB(128, 128, 128), RGB(0x7F, 0x7F, 0x7F),
    RGB(8, 4, 8),       RGB(7, 3, 7), RGB(1, 2, 3),      RGB(0, 0, 255),     RGB(0x12, 0x34, 0x56)};

// Narrowing drops the low bits without rounding, so in 5 bits 200 becomes 25.
uint32_t Narrow(uint32_t v8, int bits) { return v8 >> (8 - bits); }
// The gap at the bottom is filled with the top bits again, so that full intensity stays 255. In 5
// bits, 25 becomes 200 | 6 = 206. Widths from 4 to 8 keep both shifts valid.
uint32_t Widen(uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

// Pixel (x, 0) of a bottom-up DIB `height` rows tall: the last row in memory.
uint32_t Stored(const SelectedDib& dib, int height, int stride, int bits, int x) {
  const uint8_t* row = dib.bits() + (height - 1) * stride;
  // The leftmost pixel lies in the highest bits of its byte. At 1 bit, x = 10 reads byte 1 shifted
  // right by 8 - 1 - 2 = 5.
  if (bits < 8) return (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1 << bits) - 1);
  // Starting from zero matters because only 1 to 4 bytes are copied; the low bytes come first in
  // memory.
  uint32_t v = 0;
  std::memcpy(&v, row + x * bits / 8, static_cast<size_t>(bits / 8));
  return v;
}

TEST(GdiPixels, DirectColourFormats) {
  const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
  struct {
    const char* what;
    int bits;
    const DWORD* masks;
    int red, green, blue;  // channel widths
  } formats[] = {{"32-bit", 32, nullptr, 8, 8, 8},
                 {"24-bit", 24, nullptr, 8, 8, 8},
                 {"16-bit 5-5-5", 16, nullptr, 5, 5, 5},
                 {"16-bit 5-6-5", 16, masks565, 5, 6, 5}};
  const int n = static_cast<int>(sizeof kColours / sizeof kColours[0]);
  for (auto& f : formats) {
    // Each colour gets its own column, and the second row makes a mix-up of bottom-up and top-down
    // order visible in the stored bytes.
    SelectedDib dib(MakeInfo(n, 2, f.bits, nullptr, 0, f.masks));
    ASSERT_TRUE(dib.ok()) << f.what;
    const int stride = ((n * f.bits + 31) / 32) * 4;
    for (int i = 0; i < n; ++i) {
      const COLORREF c = kColours[i];
      uint32_t r = Narrow(GetRValue(c), f.red), g = Narrow(GetGValue(c), f.green),
               b = Narrow(GetBValue(c), f.blue);
      COLORREF shown = RGB(Widen(r, f.red), Widen(g, f.green), Widen(b, f.blue));
      // In 5-6-5, RGB(200, 100, 50) narrows to 25, 25 and 6, stored as 25 << 11 | 25 << 5 | 6 =
      // 0xCB26, and it is shown as RGB(206, 101, 49).
      uint32_t pixel = r << (f.green + f.blue) | g << f.blue | b;
      EXPECT_EQ(SetPixel(dib.dc(), i, 0, c), shown) << f.what << " " << std::hex << c;
      EXPECT_EQ(GetPixel(dib.dc(), i, 0), shown) << f.what << " " << std::hex << c;
      EXPECT_EQ(Stored(dib, 2, stride, f.bits, i), pixel) << f.what << " " << std::hex << c;
    }
  }
}

TEST(GdiPixels, TopByteOfThirtyTwoBitPixelsCarriesNoColour) {
  SelectedDib dib(MakeInfo(1, -1, 32));
  ASSERT_TRUE(dib.ok());
  const uint32_t pixel = 0xFF123456;
  // The pixel is written directly to memory so that its top byte is certain to be set when
  // GetPixel reads it.
  std::memcpy(dib.bits(), &pixel, 4);
  EXPECT_EQ(GetPixel(dib.dc(), 0, 0), RGB(0x12, 0x34, 0x56));
  // PALETTERGB stands for the colour itself.
  EXPECT_EQ(SetPixel(dib.dc(), 0, 0, PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dib.dc(), 0, 0), RGB(1, 2, 3));
}

// The platform's choice: least squared distance, the lowest index first.
int Nearest(const RGBQUAD* table, int count, COLORREF c) {
  // The starting distance exceeds the largest possible one, 3 * 255 * 255 = 195075, so entry 0
  // always replaces it.
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < count; ++i) {
    int dr = table[i].rgbRed - GetRValue(c), dg = table[i].rgbGreen - GetGValue(c),
        db = table[i].rgbBlue - GetBValue(c);
    int d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the earlier entry when two are equally near.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

TEST(GdiPixels, IndexedFormatsTakeTheNearestColourOfTheirTable) {
  // Six colours; the rest of the table is black. Two entries are equally
  // near RGB(0x10, 0x10, 0x20): black (0) and dark blue (5).
  const RGBQUAD table[6] = {{0, 0, 0, 0},   {255, 255, 255, 0}, {0, 0, 255, 0},
                            {0, 255, 0, 0}, {128, 128, 128, 0}, {0x40, 0, 0, 0}};
  // Zeroed entries stand for the black remainder of the table, so the search covers what the
  // bitmap holds beyond the six given colours.
  RGBQUAD full[256] = {};
  std::memcpy(full, table, sizeof table);
  // Both candidates are at squared distance 256 + 256 + 1024 = 1536, so index 0 has to win.
  const COLORREF extra[] = {RGB(0x10, 0x10, 0x20)};
  for (int bits : {1, 4, 8}) {
    const int n = static_cast<int>(sizeof kColours / sizeof kColours[0]) + 1;
    SelectedDib dib(MakeInfo(n, 2, bits, table, 6));
    ASSERT_TRUE(dib.ok()) << bits;
    const int stride = ((n * bits + 31) / 32) * 4;
    // A 1-bit bitmap uses only black and white: grey 128 is nearer to white (48387 against 49152),
    // while 127 goes to black.
    const int count = bits == 1 ? 2 : 1 << bits;
    for (int i = 0; i < n; ++i) {
      const COLORREF c = i + 1 < n ? kColours[i] : extra[0];
      int index = Nearest(full, count, c);
      COLORREF shown = RGB(full[index].rgbRed, full[index].rgbGreen, full[index].rgbBlue);
      EXPECT_EQ(SetPixel(dib.dc(), i, 0, c), shown) << bits << " bits, " << std::hex << c;
      EXPECT_EQ(GetPixel(dib.dc(), i, 0), shown) << bits << " bits, " << std::hex << c;
      EXPECT_EQ(Stored(dib, 2, stride, bits, i), static_cast<uint32_t>(index))
          << bits << " bits, " << std::hex << c;
    }
  }
}

TEST(GdiPixels, OutsideTheBitmap) {
  SelectedDib dib(MakeInfo(2, 2, 16));
  ASSERT_TRUE(dib.ok());
  // One point lies just past each of the four edges.
  for (POINT p : {POINT{2, 0}, POINT{0, 2}, POINT{-1, 0}, POINT{0, -1}}) {
    EXPECT_EQ(GetPixel(dib.dc(), p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
    // Nothing is drawn, yet the colour that would have been is returned.
    EXPECT_EQ(SetPixel(dib.dc(), p.x, p.y, RGB(0x52, 0x34, 0x12)), RGB(0x52, 0x31, 0x10))
        << p.x << "," << p.y;
  }
  // Two rows of two 16-bit pixels are 8 bytes, the whole bitmap, which must still be zero.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dib.bits()[i], 0) << i;
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(nullptr, 0, 0, 0), CLR_INVALID);
}

// The DC's own 1-bit bitmap has just black and white, so each colour set comes back as one of the
// two, and x = 1 is already outside.
TEST(GdiPixels, DefaultMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(10, 20, 30)), RGB(0, 0, 0));
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(250, 240, 230)), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), CLR_INVALID);
  SetPixel(dc, 0, 0, RGB(0, 0, 0));  // other DCs start with the same bitmap
  DeleteDC(dc);
}

}  // namespace
