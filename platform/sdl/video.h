// SDL2's video for the window manager: one SDL window for each top-level
// window, made, shown and fed from the process's main thread, and SDL's
// events turned into window messages.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct SDL_Surface;
struct SDL_Window;

namespace standin::sdl {

// SDL's video, started on the first call from the main thread. False when
// there is none (no display), or when called from another thread before it
// was started: the stand-in then runs headless.
bool VideoReady();
// Whether SDL's video has a display to show windows on: a real one, or a
// headless driver that SDL_VIDEODRIVER names. When not, `cause` says why.
// Main thread only.
bool DisplayUsable(std::string* cause);
// Whether SDL's video runs, without starting it.
bool VideoStarted();
// A driver with no screen behind it (SDL's "dummy" and "offscreen", or none):
// the desktop is then the one tests choose, or 640 x 480.
bool HeadlessDriver();

// The SDL window of top-level window `hwnd`, hidden, at `rect` (screen
// coordinates); decorated when `style` has a caption, resizable with a
// sizing frame. Null when there is no video. Main thread only, as are all
// the calls below.
SDL_Window* CreateNativeWindow(HWND hwnd, const std::string& title, const RECT& rect, DWORD style);
void DestroyNativeWindow(SDL_Window* native);
void ShowNativeWindow(SDL_Window* native, bool show, bool activate);
void SetNativeTitle(SDL_Window* native, const std::string& title);
void SetNativeIcon(SDL_Window* native, SDL_Surface* icon);
void MoveNativeWindow(SDL_Window* native, const RECT& rect);

// Whether `native` is a window of SDL's X11 video.
bool OnX11(SDL_Window* native);
// Whether a window manager serves the screen of `native` (one that follows
// the EWMH: a full-screen request then places and sizes the window).
bool WindowManagerRunning(SDL_Window* native);

// Asks the window manager (EWMH) to make `native` cover the whole screen, or
// to give it back its place; returns at once, the change coming as events.
// False when the window is not on X11. SDL's own request waits for the
// change in steps of 10 ms.
bool RequestFullScreen(SDL_Window* native, bool on);

// Shows `picture` in the window, scaled to the window's size when they
// differ.
void PresentSurface(SDL_Window* native, SDL_Surface* picture);

// Takes SDL's pending events and delivers them as window messages.
void PumpEvents();
// The descriptor of the connection to the display server (X11), readable
// when it has events; -1 before the first window, and for drivers without
// one. SDL thread only.
int EventConnection();
// Reads what the connection holds into SDL's queue; whether SDL now has
// events waiting. SDL thread only.
bool EventsWaiting();

}  // namespace standin::sdl
