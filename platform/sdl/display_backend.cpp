// The screen for DirectDraw: the desktop's mode, exclusive full screen for a
// window, and presenting the primary surface's pixels in that window.
#include "sdl/display_backend.h"

#include <SDL.h>
#include <ddraw.h>

#include <atomic>
#include <chrono>

#include "sdl/video.h"
#include "testing/observe_internal.h"
#include "user32/focus.h"
#include "user32/message_queue.h"
#include "user32/window_table.h"

namespace standin::display {
namespace {

struct Screen {
  std::mutex lock;  // front, frontLock, exclusive and native
  SDL_Surface* front = nullptr;
  std::mutex* frontLock = nullptr;
  HWND exclusive = nullptr;
  SDL_Window* native = nullptr;
  std::atomic<bool> dirty{false};
  std::chrono::steady_clock::time_point lastPresent{};
};

Screen& TheScreen() {
  static Screen* screen = new Screen;
  return *screen;
}

int BitsPerPixelOf(Uint32 format) {
  // An X screen of depth 24 keeps its pixels in 32 bits: the platform says 32.
  int bytes = SDL_BYTESPERPIXEL(format);
  if (bytes >= 4) return 32;
  if (bytes == 3) return 24;
  if (bytes == 2) return 16;
  return 8;
}

// The screen is no longer `window`'s, if it was.
void ForgetScreenOwner(HWND window) {
  Screen& screen = TheScreen();
  std::lock_guard<std::mutex> guard(screen.lock);
  if (screen.exclusive == window) {
    screen.exclusive = nullptr;
    screen.native = nullptr;
  }
}

LRESULT EnterOnOwnerThread(HWND hwnd) {
  DesktopMode mode = CurrentDesktopMode();
  SDL_Window* native;
  bool wasVisible, hadCaption;
  {
    user32::Guard guard(user32::Lock());
    auto window = user32::FindLocked(hwnd);
    if (!window) return DDERR_INVALIDPARAMS;
    if (!window->exclusive) {
      window->savedRect = window->rect;
      window->savedStyle = window->style;
      window->savedExStyle = window->exStyle;
    }
    hadCaption = (window->savedStyle & WS_CAPTION) == WS_CAPTION;
    wasVisible = window->style & WS_VISIBLE;
    window->exclusive = true;
    window->rect = RECT{0, 0, mode.width, mode.height};
    window->style = (window->style & ~(WS_CAPTION | WS_THICKFRAME)) | WS_VISIBLE;
    window->exStyle |= WS_EX_TOPMOST;
    native = window->native;
  }
  {
    Screen& screen = TheScreen();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.exclusive = hwnd;
    screen.native = native;
    screen.dirty = true;
  }
  if (native) {
    (void)hadCaption;
    SDL_SetWindowBordered(native, SDL_FALSE);
    // On X11 a window manager makes the window cover the screen above
    // everything else when asked for full screen; the request is sent
    // without waiting for it to be done (SDL's own waits in steps of 10 ms).
    // Without one nobody would answer it: the window is placed and sized by
    // hand, which is all it takes then. Elsewhere SDL does both.
    bool x11 = sdl::OnX11(native);
    bool managed = x11 && sdl::WindowManagerRunning(native);
    if (!managed) {
      SDL_Rect bounds{0, 0, mode.width, mode.height};
      SDL_GetDisplayBounds(0, &bounds);
      SDL_SetWindowPosition(native, bounds.x, bounds.y);
      SDL_SetWindowSize(native, mode.width, mode.height);
    }
    if (!wasVisible) SDL_ShowWindow(native);
    SDL_SetWindowAlwaysOnTop(native, SDL_TRUE);
    if (managed)
      sdl::RequestFullScreen(native, true);
    else if (!x11)
      SDL_SetWindowFullscreen(native, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(native);
    SDL_SetWindowInputFocus(native);
  }
  user32::Activate(hwnd);
  SetFocus(hwnd);
  // The screen (black until there is a primary surface) is shown by this
  // thread's message loop once the caller has gone on: making the window's
  // framebuffer and sending it takes tens of milliseconds at 1920 x 1080.
  return DD_OK;
}

void LeaveOnOwnerThread(HWND hwnd) {
  SDL_Window* native;
  RECT rect;
  bool caption;
  {
    user32::Guard guard(user32::Lock());
    auto window = user32::FindLocked(hwnd);
    if (!window || !window->exclusive) return;
    window->exclusive = false;
    window->rect = window->savedRect;
    window->style = window->savedStyle | (window->style & WS_VISIBLE);
    window->exStyle = window->savedExStyle;
    window->needsPaint = true;
    window->canvasDirty = true;
    native = window->native;
    rect = window->rect;
    caption = (window->style & WS_CAPTION) == WS_CAPTION;
  }
  if (native) {
    sdl::RequestFullScreen(native, false);
    SDL_SetWindowFullscreen(native, 0);
    SDL_SetWindowAlwaysOnTop(native, SDL_FALSE);
    SDL_SetWindowBordered(native, caption ? SDL_TRUE : SDL_FALSE);
    sdl::MoveNativeWindow(native, rect);
  }
}

}  // namespace

DesktopMode CurrentDesktopMode() {
  DesktopMode mode{640, 480, 32};
  if (observe::internal::TestDesktopMode(mode.width, mode.height, mode.bitsPerPixel)) return mode;
  // Started first: without a display SDL may fall back on a driver of no
  // screen, whose made-up desktop is not the one to report.
  if (!sdl::VideoReady() || sdl::HeadlessDriver()) return mode;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    mode.width = desktop.w;
    mode.height = desktop.h;
    mode.bitsPerPixel = BitsPerPixelOf(desktop.format);
  }
  return mode;
}

HRESULT EnterExclusiveMode(HWND window) {
  if (!window || !IsWindow(window)) return DDERR_INVALIDPARAMS;
  LRESULT result = DDERR_GENERIC;
  if (!user32::RunOnWindowThread(
          window, [window] { return EnterOnOwnerThread(window); }, &result))
    return DDERR_GENERIC;
  return static_cast<HRESULT>(result);
}

void LeaveExclusiveMode(HWND window) {
  ForgetScreenOwner(window);
  user32::QueueOnWindowThread(window, [window] { LeaveOnOwnerThread(window); });
}

void SetScreenSurface(SDL_Surface* front, std::mutex* lock) {
  Screen& screen = TheScreen();
  {
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.front = front;
    screen.frontLock = lock;
  }
  MarkScreenDirty();
}

void MarkScreenDirty() {
  TheScreen().dirty = true;
  user32::WakeSdlThread();
}

void ScreenExposed() { TheScreen().dirty = true; }

void WindowDestroyed(HWND window) { ForgetScreenOwner(window); }

int PresentScreenIfDue() {
  Screen& screen = TheScreen();
  if (!screen.dirty) return -1;
  using namespace std::chrono;
  auto now = steady_clock::now();
  // At most one present every 8 ms: a burst of changes costs one, and a change
  // still reaches the screen within a frame.
  auto since = duration_cast<milliseconds>(now - screen.lastPresent).count();
  if (since < 8) return static_cast<int>(8 - since);
  SDL_Window* native;
  {
    std::lock_guard<std::mutex> guard(screen.lock);
    native = screen.exclusive ? screen.native : nullptr;
  }
  // Native windows come and go on this thread only. Making the window's
  // framebuffer (at first, and after each change of size) and sending it to
  // the screen are the slow parts, so the screen's lock is not held for
  // them: the drawing thread may change the primary surface meanwhile.
  SDL_Surface* target = native ? SDL_GetWindowSurface(native) : nullptr;
  if (!target) {
    screen.dirty = false;
    return -1;
  }
  {
    std::lock_guard<std::mutex> guard(screen.lock);
    if (screen.native != native || !screen.exclusive) {
      screen.dirty = false;
      return -1;
    }
    // Never wait for the drawing thread's lock here: try again shortly instead.
    if (screen.frontLock && !screen.frontLock->try_lock()) return 1;
    screen.dirty = false;
    if (!screen.front) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    } else {
      // The primary surface's pixels as they are, whatever keys or blending
      // it has for its own blits.
      Uint32 key;
      bool keyed = SDL_GetColorKey(screen.front, &key) == 0;
      SDL_BlendMode blend;
      SDL_GetSurfaceBlendMode(screen.front, &blend);
      if (keyed) SDL_SetColorKey(screen.front, SDL_FALSE, 0);
      SDL_SetSurfaceBlendMode(screen.front, SDL_BLENDMODE_NONE);
      if (screen.front->w == target->w && screen.front->h == target->h)
        SDL_BlitSurface(screen.front, nullptr, target, nullptr);
      else
        SDL_BlitScaled(screen.front, nullptr, target, nullptr);
      SDL_SetSurfaceBlendMode(screen.front, blend);
      if (keyed) SDL_SetColorKey(screen.front, SDL_TRUE, key);
    }
    if (screen.frontLock) screen.frontLock->unlock();
  }
  SDL_UpdateWindowSurface(native);
  screen.lastPresent = now;
  return -1;
}

}  // namespace standin::display
