// Bitmaps made inside the stand-in, for LoadImageA.
#pragma once

#include <windows.h>

namespace standin::gdi {

// A device-dependent bitmap in the desktop's pixel format, as a bitmap
// loaded without LR_CREATEDIBSECTION is on the platform; null when it would
// be too large.
HBITMAP CreateScreenBitmap(int width, int height);

}  // namespace standin::gdi
