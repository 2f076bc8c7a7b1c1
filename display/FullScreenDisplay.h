// The exclusive full-screen display: the DirectDraw object, the primary
// surface and its one back buffer, opened and drawn on by the display thread
// and released on the main thread when Escape is pressed.
#pragma once

#include <ddraw.h>
#include <windows.h>

extern IDirectDraw* g_directDraw;
extern IDirectDrawSurface* g_primarySurface;
extern IDirectDrawSurface* g_backBuffer;

struct DisplayMode {
  DWORD width;
  DWORD height;
  DWORD bitsPerPixel;
};

// Takes exclusive full-screen control for g_mainWindow and builds the flip
// chain at the desktop's mode. A step whose object is missing is left out.
void OpenDisplay();
// The current display mode; all zero when it cannot be read.
DisplayMode QueryDisplayMode();
// Shows the back buffer's picture.
void FlipDisplay();
// Gives the primary surface (with its back buffer) and the DirectDraw object
// up, once. Waits for a drawing step in progress to end, and from then on the
// display thread no longer touches the display.
void ReleaseDisplay();
