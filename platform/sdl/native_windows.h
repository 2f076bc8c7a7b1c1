// Which top-level window each SDL window shows, for SDL's events.
#pragma once

#include <windows.h>

struct SDL_Window;

namespace standin::sdl {

void RememberNativeWindow(SDL_Window* native, HWND hwnd);
void ForgetNativeWindow(SDL_Window* native);
// The window of an SDL window id; null when it is none of ours.
HWND WindowOfNative(unsigned windowId);
// The window that last took the keyboard, for key events SDL gives no window.
void NoteActiveNativeWindow(SDL_Window* native);
HWND ActiveNativeWindow();

}  // namespace standin::sdl
