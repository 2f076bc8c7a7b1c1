// DirectDraw's exclusive mode: full screen for a window, and presenting the
// primary surface's pixels in it, through the backend. The window manager
// (user32) owns the window's record and calls back through its screen hooks
// (user32/screen_hooks.h), which this registers.
#pragma once

#include <windows.h>

#include <mutex>

struct SDL_Surface;

namespace standin::ddraw {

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

}  // namespace standin::ddraw
