// What DirectDraw needs of the screen: the desktop's mode, exclusive full
// screen for a window, and presenting the front buffer.
#pragma once

#include <windows.h>

#include <mutex>

struct SDL_Surface;

namespace standin::display {

struct DesktopMode {
  int width;
  int height;
  int bitsPerPixel;  // as the platform reports it: 8, 16, 24 or 32
};

// The desktop's mode: the one a test chose, else the screen's, else 640 x 480
// with 32 bits per pixel when there is no screen at all.
DesktopMode CurrentDesktopMode();

// Exclusive full screen for `window`, carried out on the window's own thread
// while the caller waits. DD_OK, or an error when the window is gone.
HRESULT EnterExclusiveMode(HWND window);
// Gives the screen back; the window returns to what it was.
void LeaveExclusiveMode(HWND window);

// The pixels the screen shows while a window holds exclusive mode (null:
// none). The backend reads `front` under `lock` and shows it within one frame
// of MarkScreenDirty.
void SetScreenSurface(SDL_Surface* front, std::mutex* lock);
void MarkScreenDirty();

}  // namespace standin::display
