// What the window manager tells whoever shows a screen of its own in one of
// its windows: DirectDraw's exclusive mode (ddraw/exclusive_mode.h), which
// registers itself here, above user32, the first time it takes the screen.
#pragma once

#include <windows.h>

namespace standin::user32 {

struct ScreenHooks {
  // Presents the screen when it has changed; returns in how many
  // milliseconds to try again, or -1 when nothing is pending. The UI thread
  // only.
  int (*presentIfDue)();
  // The screen's pixels need showing again.
  void (*exposed)();
  // Window `window` is being destroyed: it holds the screen no more.
  void (*windowDestroyed)(HWND window);
  // Exclusive mode's target has changed (desktop::ExclusiveInWindow): the
  // screen moves to it. The UI thread only.
  void (*targetChanged)();
};
void SetScreenHooks(const ScreenHooks* hooks);

// The hooks' calls; without hooks nothing is pending.
int PresentScreenIfDue();
void ScreenExposed();
void ScreenWindowDestroyed(HWND window);
// Alt+Enter: exclusive mode switches between full screen and a window, or
// will be shown on the other one when it comes. False (nothing done) when
// the backend shows no windowed exclusive mode.
bool SwitchScreenTarget();

}  // namespace standin::user32
