// Exclusive full screen for a window, and presenting the primary surface's
// pixels in that window. The window manager owns the window's record; the
// backend only shows it.
#include "ddraw/exclusive_mode.h"

#include <SDL_surface.h>
#include <ddraw.h>

#include <atomic>
#include <chrono>

#include "backend/backend.h"
#include "desktop/desktop.h"
#include "user32/focus.h"
#include "user32/message_queue.h"
#include "user32/pixel_view.h"
#include "user32/screen_hooks.h"
#include "user32/window_table.h"

namespace standin::ddraw {
namespace {

struct Screen {
  std::mutex lock;  // front, frontLock, exclusive and native
  SDL_Surface* front = nullptr;
  std::mutex* frontLock = nullptr;
  HWND exclusive = nullptr;
  backend::NativeWindow native = 0;
  std::atomic<bool> dirty{false};
  std::chrono::steady_clock::time_point lastPresent{};
};

void HookScreen();

Screen& TheScreen() {
  static Screen* screen = new Screen;
  return *screen;
}

// The screen is no longer `window`'s, if it was.
void ForgetScreenOwner(HWND window) {
  Screen& screen = TheScreen();
  std::lock_guard<std::mutex> guard(screen.lock);
  if (screen.exclusive == window) {
    screen.exclusive = nullptr;
    screen.native = 0;
  }
}

// Shows exclusive mode on its target: the whole output, or a window of the
// window's own size (the program's mode placed in it by the presenting rule).
void ShowOnTarget(backend::NativeWindow native, const desktop::DesktopMode& mode) {
  backend::Backend& b = backend::TheBackend();
  if (!b.ShowsWindowed()) {
    b.EnterFullScreen(native, backend::DisplayMode{mode.width, mode.height, mode.bitsPerPixel});
    return;
  }
  const desktop::DesktopMode output = desktop::OutputMode();
  if (desktop::ExclusiveInWindow()) {
    const desktop::DesktopMode window = desktop::WindowedMode(output);
    b.EnterWindowed(native, backend::DisplayMode{window.width, window.height, mode.bitsPerPixel});
  } else {
    b.EnterFullScreen(native, backend::DisplayMode{output.width, output.height, mode.bitsPerPixel});
  }
}

LRESULT EnterOnOwnerThread(HWND hwnd) {
  desktop::DesktopMode mode = desktop::CurrentDesktopMode();
  // Whichever target shows it from now on, the program keeps its mode.
  if (backend::TheBackend().ShowsWindowed()) desktop::HoldDesktopMode(mode);
  backend::NativeWindow native;
  {
    user32::Guard guard(user32::Lock());
    auto window = user32::FindLocked(hwnd);
    if (!window) return DDERR_INVALIDPARAMS;
    if (!window->exclusive) {
      window->savedRect = window->rect;
      window->savedStyle = window->style;
      window->savedExStyle = window->exStyle;
    }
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
  if (native) ShowOnTarget(native, mode);
  user32::Activate(hwnd);
  SetFocus(hwnd);
  // The screen (black until there is a primary surface) is shown by this
  // thread's message loop once the caller has gone on: making the window's
  // framebuffer and sending it takes tens of milliseconds at 1920 x 1080.
  return DD_OK;
}

void LeaveOnOwnerThread(HWND hwnd) {
  backend::NativeWindow native;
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
    backend::Backend& b = backend::TheBackend();
    b.LeaveFullScreen(native);
    b.SetBorderless(native, !caption);
    b.MoveWindow(native, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
}

}  // namespace

HRESULT EnterExclusiveMode(HWND window) {
  HookScreen();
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
  HookScreen();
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
  user32::WakeUiThread();
}

namespace {

void ScreenExposed() { TheScreen().dirty = true; }

// Alt+Enter while a window holds the screen: the screen moves to the other
// target, the program's mode and pictures as they were.
void TargetChanged() {
  Screen& screen = TheScreen();
  HWND hwnd;
  {
    std::lock_guard<std::mutex> guard(screen.lock);
    hwnd = screen.exclusive;
  }
  if (!hwnd) return;
  user32::QueueOnWindowThread(hwnd, [hwnd] {
    backend::NativeWindow native;
    {
      Screen& screen = TheScreen();
      std::lock_guard<std::mutex> guard(screen.lock);
      if (screen.exclusive != hwnd) return;
      native = screen.native;
      screen.dirty = true;
    }
    if (!native) return;
    ShowOnTarget(native, desktop::CurrentDesktopMode());
    user32::Activate(hwnd);
    SetFocus(hwnd);
  });
}

int PresentScreenIfDue() {
  Screen& screen = TheScreen();
  if (!screen.dirty) return -1;
  using namespace std::chrono;
  auto now = steady_clock::now();
  // At most one present every 8 ms: a burst of changes costs one, and a change
  // still reaches the screen within a frame.
  auto since = duration_cast<milliseconds>(now - screen.lastPresent).count();
  if (since < 8) return static_cast<int>(8 - since);
  backend::NativeWindow native;
  {
    std::lock_guard<std::mutex> guard(screen.lock);
    native = screen.exclusive ? screen.native : 0;
  }
  // Native windows come and go on this thread only. Making the window's
  // framebuffer (at first, and after each change of size) and sending it to
  // the screen are the slow parts, so the screen's lock is not held for
  // them: the drawing thread may change the primary surface meanwhile.
  backend::Backend& b = backend::TheBackend();
  if (!native || !b.PrepareFrame(native)) {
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
      b.FillFrame(native, 0);
    } else {
      uint32_t palette[256];
      b.PutPixels(native, user32::ViewOf(*screen.front, palette, true));
    }
    if (screen.frontLock) screen.frontLock->unlock();
  }
  b.Present(native);
  screen.lastPresent = now;
  return -1;
}

// The window manager calls these through its screen hooks, from the first
// time DirectDraw takes the screen or shows a surface on it.
void HookScreen() {
  static const user32::ScreenHooks hooks{PresentScreenIfDue, ScreenExposed, ForgetScreenOwner,
                                         TargetChanged};
  [[maybe_unused]] static const bool hooked = (user32::SetScreenHooks(&hooks), true);
}

}  // namespace

}  // namespace standin::ddraw
