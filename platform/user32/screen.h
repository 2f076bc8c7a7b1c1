// What DirectDraw needs of the screen: the desktop's mode, exclusive full
// screen for a window, and presenting the front buffer, through the
// backend.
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
// while the caller waits (running what is sent to its own thread meanwhile).
// Afterwards the window covers the screen at the desktop's size, borderless,
// on top, with the keyboard. DD_OK; DDERR_INVALIDPARAMS when `window` is no
// window; DDERR_GENERIC when the window is destroyed, or its thread leaves
// its message loop or ends, before it could be done.
HRESULT EnterExclusiveMode(HWND window);
// Gives the screen back; the window returns to what it was. Does not wait
// for the window's thread: from another thread it is queued there.
void LeaveExclusiveMode(HWND window);

// The pixels the screen shows while a window holds exclusive mode (null:
// none). The backend reads `front` under `lock` and shows it within one frame
// of MarkScreenDirty. It only ever tries `lock` without waiting for it, so
// both may be called with `lock` held.
void SetScreenSurface(SDL_Surface* front, std::mutex* lock);
void MarkScreenDirty();

// For the window manager: presents the screen when it has changed; returns
// in how many milliseconds to try again, or -1 when nothing is pending. The
// UI thread only.
int PresentScreenIfDue();
// The screen's pixels need showing again.
void ScreenExposed();
// Window `window` is being destroyed: it holds the screen no more.
void WindowDestroyed(HWND window);

}  // namespace standin::display
