// Keyboard and mouse input from the desktop, as window messages: the
// backend reports what happened to a top-level window, and the input goes to
// the thread's focus window or the window under the mouse.
#pragma once

#include <windows.h>

#include <string>

namespace standin::user32 {

// The mouse's last position on the screen; call with the lock held.
POINT& CursorLocked();

// A key pressed or released while top-level window `top` had the keyboard,
// `altHeld` when an Alt key was down with it. `text` is what the desktop
// typed with it, if anything.
void KeyEvent(HWND top, UINT vk, bool down, bool repeat, bool extended, bool altHeld,
              std::string text);
// The left mouse button at (x, y) in the top-level window's pixels.
void MouseButtonEvent(HWND top, int x, int y, bool down);
void MouseMoveEvent(HWND top, int x, int y);
// The close box.
void CloseEvent(HWND top);
// The window's pixels need showing again.
void ExposeEvent(HWND top);
// The desktop gave the keyboard to the window.
void FocusGainedEvent(HWND top);
// The desktop moved or resized the window.
void MovedEvent(HWND top, int x, int y);
void ResizedEvent(HWND top, int width, int height);

// A mouse click taken out of the queue focuses the control clicked, as the
// platform's mouse activation does.
void MouseActivate(const MSG& msg);

}  // namespace standin::user32
