/*
 * Puts GDI bitmaps onto DirectDraw surfaces and finds the raw pixel value a surface stores for a
 * given colour. Loading and reloading both look a bitmap up by name, pass it through the same
 * stretching copy and delete the handle before returning, so the pixels live on only in the
 * surface. Colour keys come from a round trip: a pixel is written through GDI, read back under a
 * lock, then restored. Device context and lock are held in turn, never together.
 */
#include "display/BitmapSurface.h"

#include <cstring>

#include "display/SurfaceDescription.h"

namespace {

// The bitmap `name`: a resource of the program's module first, else a file.
HBITMAP FindBitmap(const char* name, int desiredWidth, int desiredHeight) {
  // A desired size of 0 by 0 keeps the bitmap's own size, and other values make LoadImage scale
  // it. The caller owns the handle and must delete it.
  HANDLE image = LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, desiredWidth,
                            desiredHeight, LR_CREATEDIBSECTION);
  if (!image)
    image = LoadImageA(nullptr, name, IMAGE_BITMAP, desiredWidth, desiredHeight,
                       LR_CREATEDIBSECTION | LR_LOADFROMFILE);
  return static_cast<HBITMAP>(image);
}

}  // namespace

// The caller owns the returned surface and releases it; null means that no bitmap was found or no
// surface was created.
IDirectDrawSurface* LoadBitmapSurface(IDirectDraw* directDraw, const char* name, int desiredWidth,
                                      int desiredHeight) {
  HBITMAP bitmap = FindBitmap(name, desiredWidth, desiredHeight);
  if (!bitmap) return nullptr;
  if (!directDraw) {
    DeleteObject(bitmap);
    return nullptr;
  }

  // The size is read back from the loaded bitmap because the desired one may be 0.
  BITMAP info;
  std::memset(&info, 0, sizeof info);
  GetObjectA(bitmap, sizeof info, &info);

  DDSURFACEDESC desc = EmptySurfaceDescription();
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(info.bmWidth);
  desc.dwHeight = static_cast<DWORD>(info.bmHeight);
  IDirectDrawSurface* surface = nullptr;
  if (directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK || !surface) {
    DeleteObject(bitmap);
    return nullptr;
  }

  CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
  DeleteObject(bitmap);
  return surface;
}

// The surface keeps its size and the bitmap is stretched to fill it, so a small picture can cover
// a whole back buffer.
HRESULT ReloadBitmapSurface(IDirectDrawSurface* surface, const char* name) {
  HBITMAP bitmap = FindBitmap(name, 0, 0);
  if (!bitmap) {
    OutputDebugStringA("handle is null\n");
    return E_FAIL;
  }
  HRESULT result = CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
  if (result != DD_OK) OutputDebugStringA("ddcopybitmap failed\n");
  DeleteObject(bitmap);
  return result;
}

// The rectangle x, y, width, height selects the part of the bitmap to read; the destination is the
// entire surface. A width or height of 0 means the bitmap's full extent.
HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int x, int y, int width,
                            int height) {
  if (!bitmap || !surface) return E_FAIL;
  // Restore gives a lost surface its memory back but not its picture, so it comes before the
  // drawing.
  surface->Restore();

  HDC memory = CreateCompatibleDC(nullptr);
  if (!memory) OutputDebugStringA("createcompatible dc failed\n");
  HGDIOBJ previous = memory ? SelectObject(memory, bitmap) : nullptr;

  BITMAP info;
  std::memset(&info, 0, sizeof info);
  GetObjectA(bitmap, sizeof info, &info);
  if (width == 0) width = info.bmWidth;
  if (height == 0) height = info.bmHeight;

  // Should the description fail, the size stays 0 and nothing is stretched.
  DDSURFACEDESC desc = EmptySurfaceDescription();
  desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
  surface->GetSurfaceDesc(&desc);

  HDC target = nullptr;
  HRESULT result = surface->GetDC(&target);
  if (result == DD_OK) {
    if (memory)
      StretchBlt(target, 0, 0, static_cast<int>(desc.dwWidth), static_cast<int>(desc.dwHeight),
                 memory, x, y, width, height, SRCCOPY);
    surface->ReleaseDC(target);
  }
  if (memory) {
    // The bitmap goes back out of the context so that its owner can delete it.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  return result;
}

// GDI does the conversion to the surface's pixel format, so no channel masks are needed here.
// Passing CLR_INVALID skips the write and yields the value already at pixel (0, 0).
DWORD MatchSurfaceColor(IDirectDrawSurface* surface, COLORREF color) {
  if (!surface) return CLR_INVALID;
  DWORD value = CLR_INVALID;
  COLORREF saved = CLR_INVALID;
  bool haveSaved = false;

  HDC dc = nullptr;
  if (color != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
    saved = GetPixel(dc, 0, 0);
    SetPixel(dc, 0, 0, color);
    surface->ReleaseDC(dc);
    haveSaved = true;
  }

  DDSURFACEDESC desc = EmptySurfaceDescription();
  HRESULT result;
  // The lock is retried while a blit is still in progress; any other result ends the loop.
  while ((result = surface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
  }
  if (result == DD_OK) {
    // Pixel (0, 0) is the first word of row 0. A row narrower than a word
    // is read only as far as it goes.
    DWORD word = 0;
    size_t rowBytes = desc.lPitch > 0 ? static_cast<size_t>(desc.lPitch) : sizeof word;
    std::memcpy(&word, desc.lpSurface, rowBytes < sizeof word ? rowBytes : sizeof word);
    DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    // Narrow pixels share the word with their neighbours: at 16 bits, 0x7FFFF800 is masked with
    // 0xFFFF to 0xF800. 32 bits are handled apart because shifting a DWORD by 32 is undefined.
    value = bits < 32 ? word & ((DWORD{1} << bits) - 1) : word;
    surface->Unlock(nullptr);
  }

  // This waits until after Unlock, since GetDC fails on a locked surface.
  if (haveSaved && surface->GetDC(&dc) == DD_OK) {
    SetPixel(dc, 0, 0, saved);
    surface->ReleaseDC(dc);
  }
  return value;
}

HRESULT SetSurfaceColorKey(IDirectDrawSurface* surface, COLORREF color) {
  if (!surface) return E_FAIL;
  DDCOLORKEY key;
  // Equal low and high values make the key a single colour instead of a range.
  key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = MatchSurfaceColor(surface, color);
  return surface->SetColorKey(DDCKEY_SRCBLT, &key);
}
