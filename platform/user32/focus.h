// Activation of top-level windows and the keyboard focus, per thread.
#pragma once

#include <windows.h>

namespace standin::user32 {

// Makes top-level window `top` the thread's active window (WM_ACTIVATE),
// which gives it, or its remembered control, the focus.
void Activate(HWND top);
// The window `hwnd` is going away: the thread's focus, active and capture
// windows let go of it, with WM_KILLFOCUS to a focused window.
void ReleaseFocusFrom(HWND hwnd);

}  // namespace standin::user32
