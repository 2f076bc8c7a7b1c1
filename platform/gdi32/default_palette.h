// The colours of 8-bit surfaces that have no palette of their own: the
// platform's twenty static colours, first ten and last ten, around a colour
// cube of 8 reds, 8 greens and 4 blues.
#pragma once

#include <windows.h>

namespace standin::gdi {

// 256 entries.
const RGBQUAD* DefaultPalette();
// The twenty static colours (the stock DEFAULT_PALETTE), for PALETTEINDEX colours.
const RGBQUAD* StaticColors();
constexpr int kStaticColorCount = 20;

}  // namespace standin::gdi
