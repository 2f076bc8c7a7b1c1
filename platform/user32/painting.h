// What a top-level window shows: its canvas, painted by the window's
// procedures (the class background), with the menu bar and the child
// controls composed onto it, then shown in its backend window.
#pragma once

#include <windows.h>

#include <memory>

#include "user32/window_table.h"

struct SDL_Surface;

namespace standin::user32 {

// A canvas of `width` x `height` pixels (at least 1 x 1).
SDL_Surface* NewCanvas(int width, int height);

// Composes and shows every changed top-level window of the thread.
void ComposeDirtyWindows(const std::shared_ptr<ThreadQueue>& queue);
// Composes and shows top-level window `hwnd` now (its own thread only).
void ComposeNow(HWND hwnd);

// DefWindowProcA's painting: the client area in the class background.
void PaintClassBackground(HWND hwnd);

// A brush's colour; false for a brush that paints nothing (or is unknown).
bool BrushColor(HBRUSH brush, COLORREF* color);

}  // namespace standin::user32
