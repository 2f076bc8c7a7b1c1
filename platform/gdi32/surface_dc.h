// For DirectDraw: device contexts that draw straight into a surface's pixels.
#pragma once

#include <windows.h>

#include <mutex>

#include "gdi32/pixel_format.h"

namespace standin::gdi {

// A DC on `pixels`, which stay where they are until DeleteSurfaceDC; every
// drawing call takes `lock` while it touches them. Null when the handle
// table is full.
HDC CreateSurfaceDC(const PixelView& pixels, std::mutex* lock);
void DeleteSurfaceDC(HDC dc);

}  // namespace standin::gdi
