// Windows: creation, destruction and showing (their fields are read and
// changed in window_access.cpp).
#include <SDL_surface.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "backend/backend.h"
#include "user32/focus.h"
#include "user32/icons.h"
#include "user32/menu.h"
#include "user32/message_queue.h"
#include "user32/pixel_view.h"
#include "user32/screen_hooks.h"
#include "user32/text.h"
#include "user32/painting.h"
#include "user32/window_class.h"
#include "user32/window_table.h"

namespace standin::user32 {

// Delivers a message directly to the window's procedure. The procedure is read under the lock but
// called after its release, because it may create, destroy or message windows, which takes the
// lock again. The window is marked dirty since the procedure may draw. A window that is gone, or
// has no procedure, answers 0.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc;
  {
    Guard guard(Lock());
    auto window = FindLocked(hwnd);
    if (!window) return 0;
    proc = window->proc;
    MarkDirtyLocked(hwnd);
  }
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

namespace {

bool IsTopLevel(DWORD style) { return !(style & WS_CHILD); }

// WM_DESTROY goes to the window first and then down to its children, which
// all still exist while it is handled.
void SendDestroy(HWND hwnd) {
  CallProc(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    // Read after the window's own handler has run, and copied, so that handlers which create or
    // destroy children do not disturb the walk. A child already gone when its turn comes is passed
    // over by CallProc.
    Guard guard(Lock());
    if (auto window = FindLocked(hwnd)) children = window->children;
  }
  for (HWND child : children) SendDestroy(child);
}

// Then the children are freed first, each after its WM_NCDESTROY.
void FreeWindow(HWND hwnd) {
  std::vector<HWND> children;
  {
    Guard guard(Lock());
    if (auto window = FindLocked(hwnd)) children = window->children;
  }
  for (HWND child : children) FreeWindow(child);
  // Sent while the window is still in the table, because CallProc finds the procedure through the
  // handle.
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  SDL_Surface* canvas = nullptr;
  backend::NativeWindow native = 0;
  {
    Guard guard(Lock());
    auto window = FindLocked(hwnd);
    // The handler ran without the lock, so the window may have been removed meanwhile.
    if (!window) return;
    if (auto parent = FindLocked(window->parent)) {
      auto& siblings = parent->children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
      // The parent must be composed again without this child.
      MarkDirtyLocked(parent->handle);
    }
    // Has to come before the removal, since it finds the queue through the handle. Threads waiting
    // in RunOnWindowThread for this window wake with a failure instead of waiting on.
    FailTasksForLocked(hwnd);
    // Its messages go with it; keys not yet taken are the thread's.
    for (auto* messages : {&window->queue->posted, &window->queue->input})
      messages->erase(std::remove_if(messages->begin(), messages->end(),
                                     [hwnd](const QueuedMessage& m) {
                                       return m.msg.hwnd == hwnd && !m.keyboard;
                                     }),
                      messages->end());
    RemoveWindowLocked(hwnd);
    canvas = window->canvas;
    native = window->native;
    // Cleared under the lock, because others may still hold the shared Window; the canvas and
    // native window are released once the lock is free.
    window->canvas = nullptr;
    window->native = 0;
  }
  ScreenWindowDestroyed(hwnd);
  if (native) backend::TheBackend().DestroyWindow(native);
  if (canvas) SDL_FreeSurface(canvas);
}

// Flags the window and all its descendants under one lock, using a stack of handles instead of
// recursion. DestroyWindow returns at once for a flagged window, so a handler that destroys its
// own window or a child during the teardown does not start a second one.
void MarkDestroying(HWND hwnd) {
  Guard guard(Lock());
  std::vector<HWND> pending{hwnd};
  while (!pending.empty()) {
    auto window = FindLocked(pending.back());
    pending.pop_back();
    if (!window) continue;
    window->destroying = true;
    pending.insert(pending.end(), window->children.begin(), window->children.end());
  }
}

// A default x also discards y, and a default width discards the height: (CW_USEDEFAULT, 50,
// CW_USEDEFAULT, 300) becomes 640 x 480 at (0, 0). Negative sizes count as 0, so the rectangle is
// never inverted.
RECT DefaultPlace(int x, int y, int width, int height) {
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

}  // namespace
}  // namespace standin::user32

using namespace standin;
using namespace standin::user32;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam) {
  EnsureSystemClasses();
  auto windowClass = FindClass(lpClassName, hInstance);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  if ((dwStyle & WS_CHILD) && !hWndParent) {
    SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
    return nullptr;
  }
  if (hWndParent && !Find(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool topLevel = IsTopLevel(dwStyle);
  // As on the platform, a top-level window needs a display to live on; the
  // cause is told once, on standard error.
  if (topLevel && OnUiThread() && !BackendReady()) {
    static bool told = false;
    if (!told)
      std::fprintf(stderr, "cannot open the display: %s\n",
                   backend::TheBackend().StartFailure().c_str());
    told = true;
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  window->windowClass = windowClass;
  window->proc = windowClass->proc;
  // The window starts hidden whatever was asked for; ShowWindow at the end sets the bit. Were it
  // set here, ShowWindow would see no change and skip WM_SHOWWINDOW and the backend's showing.
  window->style = dwStyle & ~WS_VISIBLE;
  window->exStyle = dwExStyle;
  if (topLevel && !(dwStyle & WS_POPUP)) {
    // Overlapped windows always have a caption, as on the platform.
    window->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    window->exStyle |= WS_EX_WINDOWEDGE;
  }
  window->instance = hInstance;
  window->rect = DefaultPlace(X, Y, nWidth, nHeight);
  window->extraBytes.assign(static_cast<size_t>(windowClass->windowExtra), 0);
  window->queue = CurrentQueue();
  window->needsPaint = true;
  // Two parameters change meaning with the style: for a top-level window hWndParent is the owner
  // and hMenu a menu, for a child they are the parent and the control's number.
  if (topLevel) {
    window->owner = hWndParent;
    window->menu = hMenu;
    if (!window->menu && windowClass->menuName)
      window->menu = LoadMenuResource(windowClass->instance, windowClass->menuName);
    window->canvas =
        NewCanvas(window->rect.right - window->rect.left, window->rect.bottom - window->rect.top);
  } else {
    window->parent = hWndParent;
    window->id = reinterpret_cast<UINT_PTR>(hMenu);
  }
  HWND hwnd;
  {
    Guard guard(Lock());
    hwnd = window->handle = NewHandleLocked();
    if (!topLevel) {
      auto parent = FindLocked(hWndParent);
      // The earlier check of the parent did not keep the lock, so the parent may have been
      // destroyed since.
      if (!parent) return nullptr;
      parent->children.push_back(hwnd);
    }
    AddWindowLocked(window);
  }
  // A top-level window made on another thread gets no backend window here; code that uses `native`
  // therefore tests it for 0.
  if (topLevel && OnUiThread()) {
    backend::WindowSpec spec;
    spec.title = text::AnsiToUtf8(lpWindowName ? lpWindowName : "");
    spec.x = window->rect.left;
    spec.y = window->rect.top;
    spec.width = window->rect.right - window->rect.left;
    spec.height = window->rect.bottom - window->rect.top;
    // WS_CAPTION consists of two bits, one of which is WS_BORDER, so a plain test would take a
    // bordered window for a captioned one.
    spec.decorated = (dwStyle & WS_CAPTION) == WS_CAPTION;
    spec.resizable = dwStyle & WS_THICKFRAME;
    backend::NativeWindow native = backend::TheBackend().CreateWindow(spec);
    if (native) {
      if (SDL_Surface* icon = IconSurface(windowClass->smallIcon)) {
        uint32_t palette[256];
        SDL_LockSurface(icon);
        backend::TheBackend().SetIcon(native, ViewOf(*icon, palette, false));
        SDL_UnlockSurface(icon);
      }
      Guard guard(Lock());
      window->native = native;
    }
  }

  CREATESTRUCTA create{};
  create.lpCreateParams = lpParam;
  create.hInstance = hInstance;
  create.hMenu = hMenu;
  create.hwndParent = hWndParent;
  create.x = window->rect.left;
  create.y = window->rect.top;
  create.cx = window->rect.right - window->rect.left;
  create.cy = window->rect.bottom - window->rect.top;
  create.style = static_cast<LONG>(dwStyle);
  create.lpszName = lpWindowName;
  create.lpszClass = lpClassName;
  create.dwExStyle = dwExStyle;
  LPARAM createParam = reinterpret_cast<LPARAM>(&create);
  // The procedure can refuse the window with 0 from WM_NCCREATE or -1 from WM_CREATE. By then it
  // is in the table and may have children, so it goes through the full DestroyWindow.
  if (!CallProc(hwnd, WM_NCCREATE, 0, createParam) ||
      CallProc(hwnd, WM_CREATE, 0, createParam) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A child is told its size and place now, and sizeSent keeps ShowWindow from repeating it. A
  // top-level window gets these messages from ShowWindow when it is first shown.
  if (!topLevel) {
    RECT client;
    GetClientRect(hwnd, &client);
    CallProc(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    {
      Guard guard(Lock());
      window->sizeSent = true;
    }
    if (!(dwExStyle & WS_EX_NOPARENTNOTIFY))
      CallProc(hWndParent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, window->id),
               reinterpret_cast<LPARAM>(hwnd));
  }
  if (dwStyle & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  // Handlers called since the creation may have destroyed the window, and then the caller gets
  // null.
  return Find(hwnd) ? hwnd : nullptr;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  auto window = Find(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window->queue != CurrentQueue()) {
    SetLastError(5);  // ERROR_ACCESS_DENIED: only the owner thread may
    return FALSE;
  }
  {
    Guard guard(Lock());
    // A repeated call from a handler during the teardown succeeds without doing anything.
    if (window->destroying) return TRUE;
  }
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    Guard guard(Lock());
    // Handles are collected first and destroyed after the lock is released, since each destruction
    // runs handlers and changes the table being walked.
    for (auto& other : AllWindowsLocked())
      if (other->owner == hWnd && !(other->style & WS_CHILD)) owned.push_back(other->handle);
  }
  for (HWND other : owned) DestroyWindow(other);
  // The order matters: the flags stop re-entry before any handler runs, the native window is
  // hidden and the focus released while the window can still be found, and WM_DESTROY reaches the
  // whole tree before FreeWindow removes any of it.
  MarkDestroying(hWnd);
  backend::NativeWindow native;
  {
    Guard guard(Lock());
    native = window->native;
  }
  if (native) backend::TheBackend().ShowWindow(native, false, false);
  ReleaseFocusFrom(hWnd);
  SendDestroy(hWnd);
  FreeWindow(hWnd);
  return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  auto window = Find(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (window->queue != CurrentQueue()) {
    // Stays 0 when the owner thread cannot run the call, so the caller then gets FALSE.
    LRESULT result = 0;
    RunOnWindowThread(
        hWnd, [=] { return static_cast<LRESULT>(ShowWindow(hWnd, nCmdShow)); }, &result);
    return static_cast<BOOL>(result);
  }
  bool show = nCmdShow != SW_HIDE;
  // Other commands, such as SW_SHOWNOACTIVATE and SW_SHOWNA, show the window but leave the
  // activation alone.
  bool activate = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWMAXIMIZED ||
                  nCmdShow == SW_SHOW || nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWDEFAULT ||
                  nCmdShow == SW_SHOWMINIMIZED;
  bool wasVisible, topLevel, sendSize;
  backend::NativeWindow native;
  {
    Guard guard(Lock());
    wasVisible = window->style & WS_VISIBLE;
    topLevel = IsTopLevel(window->style);
    native = window->native;
    sendSize = show && !window->sizeSent;
  }
  if (show != wasVisible) {
    // Sent before the style changes, so the handler still sees the old visibility.
    CallProc(hWnd, WM_SHOWWINDOW, show, 0);
    {
      Guard guard(Lock());
      if (show) {
        window->style |= WS_VISIBLE;
        window->needsPaint = true;
      } else {
        window->style &= ~WS_VISIBLE;
      }
      window->canvasDirty = true;
      MarkDirtyLocked(hWnd);
      if (window->parent) MarkDirtyLocked(window->parent);
    }
    if (topLevel && native) {
      // Composed before the backend shows the window, so that its contents are ready when it
      // appears.
      if (show) ComposeNow(hWnd);
      backend::TheBackend().ShowWindow(native, show, show && activate);
    }
  }
  // Outside the visibility test on purpose: showing a window that is already visible still
  // activates it.
  if (topLevel && show && activate) Activate(hWnd);
  if (!show && wasVisible) ReleaseFocusFrom(hWnd);
  // The handlers above may have destroyed the window, so it is looked up again.
  if (sendSize && Find(hWnd)) {
    RECT client;
    GetClientRect(hWnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hWnd, &origin);
    {
      Guard guard(Lock());
      // Set before the messages go out, so a ShowWindow call made by their handlers does not send
      // them again.
      window->sizeSent = true;
    }
    // The width goes in the low 16 bits and the height in the high ones: 640 x 480 is 0x01E00280.
    CallProc(hWnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    CallProc(hWnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  }
  // Reports the visibility before the call, not whether the call succeeded.
  return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) {
  auto window = Find(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A window of another thread is left to that thread, and the call still reports success.
  if (window->queue != CurrentQueue()) return TRUE;
  bool paint;
  std::vector<HWND> children;
  {
    Guard guard(Lock());
    paint = window->needsPaint && (window->style & WS_VISIBLE);
    children = window->children;
  }
  if (paint) {
    CallProc(hWnd, WM_PAINT, 0, 0);
    Guard guard(Lock());
    window->needsPaint = false;
  }
  for (HWND child : children) UpdateWindow(child);
  // Children carry WS_CHILD and skip this, so a tree updated from its top-level window is composed
  // once, after all its visible parts have painted.
  if (!(window->style & WS_CHILD)) ComposeNow(hWnd);
  return TRUE;
}

}  // extern "C"
