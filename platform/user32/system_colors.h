// The platform's system colours and the small drawing helpers the window
// manager paints its own parts with.
#pragma once

#include <SDL_surface.h>
#include <windows.h>

namespace standin::user32 {

// Fills `rect` of `target` with `color` (a COLORREF).
void FillArea(SDL_Surface* target, const SDL_Rect& rect, COLORREF color);

// The sunken two-pixel edge of a WS_EX_CLIENTEDGE window, or the one-pixel
// line of a WS_BORDER window, around the window's rectangle `rect`.
void DrawClientEdge(SDL_Surface* target, const SDL_Rect& rect);
void DrawBorder(SDL_Surface* target, const SDL_Rect& rect);

}  // namespace standin::user32
