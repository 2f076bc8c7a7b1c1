// GetPixel and SetPixel.
#include "gdi32/dc.h"
#include "gdi32/default_palette.h"

using namespace standin::gdi;

namespace {

// The RGB colour a COLORREF stands for: an explicit RGB (also in its
// PALETTERGB form), or a PALETTEINDEX into the DC's palette, which is the
// stock one. Anything else draws black, as on the platform.
COLORREF ResolveColor(COLORREF color) {
  switch (color >> 24) {
    case 0x00:
    case 0x02:
      return color & 0xFFFFFF;
    case 0x01: {
      DWORD index = color & 0xFFFF;
      if (index >= static_cast<DWORD>(kStaticColorCount)) return 0;
      const RGBQUAD& c = StaticColors()[index];
      return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    default:
      return 0;
  }
}

}  // namespace

extern "C" COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
  DrawTarget target;
  if (!ResolveTarget(hdc, &target) || !target.pixels.Contains(x, y)) return CLR_INVALID;
  TargetLocks locks(target.lock);
  return PixelToColor(target.pixels.format, ReadPixel(target.pixels, x, y));
}

extern "C" COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DrawTarget target;
  if (!ResolveTarget(hdc, &target)) return CLR_INVALID;
  const PixelFormat& format = target.pixels.format;
  uint32_t pixel = ColorToPixel(format, ResolveColor(color));
  // Outside the pixels nothing is drawn, but the colour that would have
  // been is still the result.
  if (target.pixels.Contains(x, y)) {
    TargetLocks locks(target.lock);
    WritePixel(target.pixels, x, y, pixel);
  }
  return PixelToColor(format, pixel);
}
