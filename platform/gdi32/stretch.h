// StretchBlt's work, for the stand-in's own scaling too.
#pragma once

#include <windows.h>

namespace standin::gdi {

// StretchBlt in the destination's stretch mode; with `halftone`, sampled and
// blended as the platform's HALFTONE mode does, which LoadImageA scales with.
BOOL Stretch(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
             int ySrc, int wSrc, int hSrc, DWORD rop, bool halftone);

}  // namespace standin::gdi
