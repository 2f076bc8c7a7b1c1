/*
 * Supplies a fixed colour scheme and draws window edges as one-pixel filled rectangles.
 * DrawClientEdge asks GetSysColor for its shades by index, and both edge helpers paint through
 * FillArea, which turns a COLORREF into the target's pixel format.
 */
#include "user32/system_colors.h"

namespace standin::user32 {
namespace {

// The scheme of Wine's defaults, so that both builds look alike.
COLORREF ColorOf(int index) {
  // An index without a case gets the button face colour instead of failing.
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_MENU:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
      return RGB(48, 150, 250);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
      return RGB(166, 166, 166);
    case COLOR_3DDKSHADOW:
      return RGB(106, 106, 106);
    case COLOR_3DLIGHT:
      return RGB(227, 227, 227);
    case COLOR_BTNFACE:
    default:
      return RGB(245, 245, 245);
  }
}

}  // namespace

void FillArea(SDL_Surface* target, const SDL_Rect& rect, COLORREF color) {
  // A COLORREF holds red in its lowest byte, so the channels are taken apart and mapped; a format
  // with alpha gets an opaque pixel.
  SDL_FillRect(target, &rect,
               SDL_MapRGB(target->format, GetRValue(color), GetGValue(color), GetBValue(color)));
}

void DrawClientEdge(SDL_Surface* target, const SDL_Rect& r) {
  auto line = [&](int x, int y, int w, int h, int color) {
    FillArea(target, SDL_Rect{x, y, w, h}, GetSysColor(color));
  };
  // Outer: shadow above and left, highlight below and right; inner: dark
  // shadow and light.
  line(r.x, r.y, r.w, 1, COLOR_BTNSHADOW);
  line(r.x, r.y, 1, r.h, COLOR_BTNSHADOW);
  // Drawn after the shadow lines, so the highlight owns the shared top-right and bottom-left
  // corner pixels.
  line(r.x, r.y + r.h - 1, r.w, 1, COLOR_BTNHIGHLIGHT);
  line(r.x + r.w - 1, r.y, 1, r.h, COLOR_BTNHIGHLIGHT);
  // The inner ring is inset by one pixel: for a 100 x 20 rectangle at (0, 0) this line starts at
  // (1, 1) and is 98 wide.
  line(r.x + 1, r.y + 1, r.w - 2, 1, COLOR_3DDKSHADOW);
  line(r.x + 1, r.y + 1, 1, r.h - 2, COLOR_3DDKSHADOW);
  line(r.x + 1, r.y + r.h - 2, r.w - 2, 1, COLOR_3DLIGHT);
  line(r.x + r.w - 2, r.y + 1, 1, r.h - 2, COLOR_3DLIGHT);
}

void DrawBorder(SDL_Surface* target, const SDL_Rect& r) {
  COLORREF black = RGB(0, 0, 0);
  FillArea(target, SDL_Rect{r.x, r.y, r.w, 1}, black);
  FillArea(target, SDL_Rect{r.x, r.y + r.h - 1, r.w, 1}, black);
  FillArea(target, SDL_Rect{r.x, r.y, 1, r.h}, black);
  FillArea(target, SDL_Rect{r.x + r.w - 1, r.y, 1, r.h}, black);
}

}  // namespace standin::user32

extern "C" DWORD WINAPI GetSysColor(int nIndex) { return standin::user32::ColorOf(nIndex); }
