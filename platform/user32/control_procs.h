// The window procedures of the standard control classes and their painters.
#pragma once

#include <windows.h>

struct SDL_Surface;
struct SDL_Rect;

namespace standin::user32 {

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Each paints `hwnd` if it is a control of its class and tells whether it was.
bool PaintEdit(HWND hwnd, SDL_Surface* target, const SDL_Rect& bounds, bool focused);
bool PaintButton(HWND hwnd, SDL_Surface* target, const SDL_Rect& bounds, bool focused);
bool PaintStatic(HWND hwnd, SDL_Surface* target, const SDL_Rect& bounds, bool focused);

// WM_COMMAND with notification `code` from control `hwnd` to its parent.
void NotifyParent(HWND hwnd, WORD code);

}  // namespace standin::user32
