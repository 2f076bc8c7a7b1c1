// Headless for now: the desktop is the one tests choose, and exclusive mode
// has no window to show.
#include "sdl/display_backend.h"

#include <ddraw.h>

#include "testing/observe_internal.h"

namespace standin::display {

DesktopMode CurrentDesktopMode() {
  DesktopMode mode{640, 480, 32};
  observe::internal::TestDesktopMode(mode.width, mode.height, mode.bitsPerPixel);
  return mode;
}

HRESULT EnterExclusiveMode(HWND window) { return window ? DD_OK : DDERR_INVALIDPARAMS; }

void LeaveExclusiveMode(HWND) {}

void SetScreenSurface(SDL_Surface*, std::mutex*) {}

void MarkScreenDirty() {}

}  // namespace standin::display
