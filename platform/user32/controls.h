// The system's control classes "Button", "Edit" and "Static", implemented as
// window procedures over the window manager's public calls.
#pragma once

#include <windows.h>

struct SDL_Surface;
struct SDL_Rect;

namespace standin::user32 {

// Registers the three classes; the window manager calls it once, before the
// first window is created.
void RegisterControlClasses();

// Paints control window `control` into `target`, within `bounds` (the
// control's client area in the target's pixels). `focused` tells whether the
// control has the keyboard focus.
void PaintControl(HWND control, SDL_Surface* target, const SDL_Rect& bounds, bool focused);

}  // namespace standin::user32
