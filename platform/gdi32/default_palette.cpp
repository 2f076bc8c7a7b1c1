/*
 * Supplies a fixed 256-entry palette and the twenty static colours it is built around. The static
 * colours are compile-time data; the full palette is computed on first request and shared
 * afterwards.
 */
#include "gdi32/default_palette.h"

#include <array>

namespace standin::gdi {
namespace {

// RGBQUAD stores blue first, so the arguments are swapped here.
constexpr RGBQUAD Quad(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }

constexpr std::array<RGBQUAD, kStaticColorCount> kStatic = {
    Quad(0x00, 0x00, 0x00), Quad(0x80, 0x00, 0x00), Quad(0x00, 0x80, 0x00), Quad(0x80, 0x80, 0x00),
    Quad(0x00, 0x00, 0x80), Quad(0x80, 0x00, 0x80), Quad(0x00, 0x80, 0x80), Quad(0xC0, 0xC0, 0xC0),
    Quad(0xC0, 0xDC, 0xC0), Quad(0xA6, 0xCA, 0xF0), Quad(0xFF, 0xFB, 0xF0), Quad(0xA0, 0xA0, 0xA4),
    Quad(0x80, 0x80, 0x80), Quad(0xFF, 0x00, 0x00), Quad(0x00, 0xFF, 0x00), Quad(0xFF, 0xFF, 0x00),
    Quad(0x00, 0x00, 0xFF), Quad(0xFF, 0x00, 0xFF), Quad(0x00, 0xFF, 0xFF), Quad(0xFF, 0xFF, 0xFF)};

std::array<RGBQUAD, 256> MakePalette() {
  std::array<RGBQUAD, 256> palette{};
  // Bits 0 to 2 give red, 3 to 5 green, 6 and 7 blue: index 100 becomes 0x80, 0x80, 0x40.
  for (int i = 0; i < 256; ++i)
    palette[i] = Quad(static_cast<BYTE>((i & 7) * 0x20), static_cast<BYTE>((i >> 3 & 7) * 0x20),
                      static_cast<BYTE>((i >> 6) * 0x40));
  // Overwrites cube entries 0 to 9 and 246 to 255.
  for (int i = 0; i < 10; ++i) {
    palette[i] = kStatic[i];
    palette[246 + i] = kStatic[10 + i];
  }
  return palette;
}

}  // namespace

const RGBQUAD* DefaultPalette() {
  static const std::array<RGBQUAD, 256> palette = MakePalette();
  return palette.data();
}

const RGBQUAD* StaticColors() { return kStatic.data(); }

}  // namespace standin::gdi
