// Bringing Windows bitmaps into DirectDraw surfaces, and colour keys chosen
// as RGB colours.
#pragma once

#include <ddraw.h>
#include <windows.h>

// A new off-screen surface holding the bitmap `name` (a bitmap resource of
// the program, else a bitmap file); a desired width or height of 0 keeps the
// bitmap's own size in that direction. Null when there is no such bitmap or
// no surface could be made. The caller owns the surface's reference.
IDirectDrawSurface* LoadBitmapSurface(IDirectDraw* directDraw, const char* name, int desiredWidth,
                                      int desiredHeight);

// Loads the bitmap `name` scaled over the whole of `surface`. DD_OK, E_FAIL
// when there is no such bitmap, else the code of the failed copy.
HRESULT ReloadBitmapSurface(IDirectDrawSurface* surface, const char* name);

// Stretches the source rectangle at (x, y) of `bitmap` over the whole of
// `surface`; a width or height of 0 stands for the bitmap's full one.
HRESULT CopyBitmapToSurface(IDirectDrawSurface* surface, HBITMAP bitmap, int x, int y, int width,
                            int height);

// The pixel value that `surface` uses for `color`, read back from pixel
// (0, 0); CLR_INVALID when the surface cannot be locked.
DWORD MatchSurfaceColor(IDirectDrawSurface* surface, COLORREF color);

// Makes the pixel value of `color` the surface's source colour key.
HRESULT SetSurfaceColorKey(IDirectDrawSurface* surface, COLORREF color);
