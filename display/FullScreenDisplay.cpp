#include "display/FullScreenDisplay.h"

#include <cstring>

#include "app/Shell.h"
#include "display/DisplayAccess.h"
#include "display/SurfaceDescription.h"

IDirectDraw* g_directDraw = nullptr;
IDirectDrawSurface* g_primarySurface = nullptr;
IDirectDrawSurface* g_backBuffer = nullptr;

void OpenDisplay() {
  // The object stays private to this thread until it holds exclusive mode:
  // taking it waits for the main window's thread, which must stay free to
  // handle Escape meanwhile, so no lock is held and there is nothing yet
  // for the release to find. A release that comes meanwhile waits for this
  // to end.
  if (!display_access::BeginOpening()) return;
  IDirectDraw* directDraw = nullptr;
  if (DirectDrawCreate(nullptr, &directDraw, nullptr) != DD_OK) directDraw = nullptr;
  if (directDraw) directDraw->SetCooperativeLevel(g_mainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);

  DisplayAccess access;
  display_access::EndOpening();
  if (!directDraw) return;
  if (!access) {
    // Escape came first: the program is ending and the display was never
    // handed over, so it goes back here.
    directDraw->Release();
    return;
  }
  g_directDraw = directDraw;

  DDSURFACEDESC desc = EmptySurfaceDescription();
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  IDirectDrawSurface* primary = nullptr;
  if (g_directDraw->CreateSurface(&desc, &primary, nullptr) != DD_OK) primary = nullptr;
  g_primarySurface = primary;
  if (!g_primarySurface) return;

  DDSCAPS caps;
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  IDirectDrawSurface* back = nullptr;
  if (g_primarySurface->GetAttachedSurface(&caps, &back) != DD_OK) back = nullptr;
  g_backBuffer = back;
}

DisplayMode QueryDisplayMode() {
  DisplayMode mode{0, 0, 0};
  DisplayAccess access;
  if (!access || !g_directDraw) return mode;
  DDSURFACEDESC desc = EmptySurfaceDescription();
  if (g_directDraw->GetDisplayMode(&desc) == DD_OK) {
    mode.width = desc.dwWidth;
    mode.height = desc.dwHeight;
    mode.bitsPerPixel = desc.ddpfPixelFormat.dwRGBBitCount;
  }
  return mode;
}

void FlipDisplay() {
  DisplayAccess access;
  if (!access || !g_primarySurface) return;
  g_primarySurface->Flip(nullptr, DDFLIP_WAIT);
}

void ReleaseDisplay() {
  display_access::BeginRelease();
  if (g_directDraw) {
    if (g_primarySurface) {
      g_primarySurface->Release();
      g_primarySurface = nullptr;
    }
    g_directDraw->Release();
    g_directDraw = nullptr;
  }
  display_access::EndRelease();
}
