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

// The code the process ends with when the program returns `programCode`:
// 1 in place of 0 where the backend closed the program's window because
// the display would not show it (it has said why), else the program's.
int ProcessEndCode(int programCode);

struct DesktopMode {
  int width;
  int height;
  int bitsPerPixel;  // as the platform reports it: 8, 16, 24 or 32
};

// The desktop's mode as the program is told it: the one a test chose, else
// the one held since exclusive mode was first taken, else the target's (the
// output's, or the client size of exclusive mode's window), else 640 x 480
// with 32 bits per pixel when there is no screen at all.
DesktopMode CurrentDesktopMode();

// The output's mode: the one a test chose, else the screen's, else 640 x 480
// with 32 bits per pixel.
DesktopMode OutputMode();

// Where exclusive mode is shown: the whole output (the default), or a window
// on the desktop (--window, Alt+Enter). `width` x `height` is the window's
// client size; 0 for the default, the largest 4:3 size within 80 % of the
// output.
void ShowExclusiveInWindow(bool windowed, int width = 0, int height = 0);
bool ExclusiveInWindow();
// Alt+Enter: the other target of the two.
void ToggleExclusiveTarget();
// The client size of exclusive mode's window, for an output of `output`.
DesktopMode WindowedMode(const DesktopMode& output);
// From now on CurrentDesktopMode is `mode`: the program's mode does not
// change while it runs, whichever target shows it.
void HoldDesktopMode(const DesktopMode& mode);

// Reads the option --window or --window=WIDTHxHEIGHT into the target; false
// when `arg` is not that option. A size that is not two numbers from 1 to
// 16384 is refused: *bad is then set.
bool TakeWindowOption(const char* arg, bool* bad);

}  // namespace standin::desktop
