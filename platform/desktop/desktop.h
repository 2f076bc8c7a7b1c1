// The desktop below the libraries that ask about it (gdi32's bitmaps,
// user32's dialogs and windows, DirectDraw's surfaces): which thread is the
// UI thread, the backend's start on it, and the desktop's mode.
#pragma once

namespace standin::desktop {

// The thread that runs the backend's windows and events (the UI thread): the
// process's main thread.
bool OnUiThread();
// The calling thread becomes the process's main thread: the entry calls it
// before WinMain, before any other thread starts.
void TakeMainThread();
// Whether the backend runs, starting it when called on the UI thread; false
// without a display, and off the UI thread before it was started.
bool BackendReady();

struct DesktopMode {
  int width;
  int height;
  int bitsPerPixel;  // as the platform reports it: 8, 16, 24 or 32
};

// The desktop's mode: the one a test chose, else the screen's, else 640 x 480
// with 32 bits per pixel when there is no screen at all.
DesktopMode CurrentDesktopMode();

}  // namespace standin::desktop
