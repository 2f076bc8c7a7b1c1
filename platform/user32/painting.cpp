/*
 * Builds the picture of a top-level window on its canvas and hands it to the backend.
 * ComposeDirtyWindows picks a queue's changed, visible top-level windows; Compose copies what it
 * needs under the window lock, then draws with the lock released. PaintClassBackground only fills
 * part of the canvas and marks the window dirty, so its result reaches the screen with a later
 * compose.
 */
#include "user32/painting.h"

#include <SDL_surface.h>

#include "backend/backend.h"
#include "user32/controls.h"
#include "user32/menu.h"
#include "user32/menu_bar.h"
#include "user32/pixel_view.h"
#include "user32/system_colors.h"

namespace standin::user32 {
namespace {

// A copy of what drawing a child needs, taken under the lock so that the drawing can go on without
// it.
struct ChildPicture {
  HWND hwnd;
  SDL_Rect frame;   // the window's rectangle on the canvas
  SDL_Rect client;  // its client area on the canvas
  DWORD style, exStyle;
};

SDL_Rect ToSdl(const RECT& r) {
  return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The visible children of `window`, parents before their own children, in
// canvas coordinates (`origin` is the window's client origin there).
void CollectChildrenLocked(const Window& window, POINT origin, std::vector<ChildPicture>* out) {
  for (HWND hwnd : window.children) {
    auto child = FindLocked(hwnd);
    // Skipping a hidden child also skips everything below it, whatever the styles of its own
    // children.
    if (!child || !(child->style & WS_VISIBLE)) continue;
    RECT frame = child->rect;
    frame.left += origin.x;
    frame.right += origin.x;
    frame.top += origin.y;
    frame.bottom += origin.y;
    RECT inset = ClientInsetLocked(*child);
    RECT client{frame.left + inset.left, frame.top + inset.top, frame.right - inset.right,
                frame.bottom - inset.bottom};
    // Added before the recursion, so children are later drawn over their parent.
    out->push_back({hwnd, ToSdl(frame), ToSdl(client), child->style, child->exStyle});
    CollectChildrenLocked(*child, POINT{client.left, client.top}, out);
  }
}

void Compose(HWND hwnd) {
  auto queue = CurrentQueue();
  SDL_Surface* canvas;
  backend::NativeWindow native;
  HMENU menuHandle;
  bool dialog, visible;
  std::vector<ChildPicture> children;
  HWND focus;
  {
    Guard guard(Lock());
    auto window = FindLocked(hwnd);
    // Only the thread that owns the window may draw on its canvas, which is what lets the pointer
    // be used after the lock is released.
    if (!window || !window->canvas || window->queue != queue) return;
    // Cleared before the drawing rather than after it, so a change that arrives meanwhile marks
    // the window again and gets its own compose.
    window->canvasDirty = false;
    // The screen shows DirectDraw's picture instead, presented when it
    // changes.
    if (window->exclusive) return;
    canvas = window->canvas;
    native = window->native;
    menuHandle = window->menu;
    dialog = window->dialog != nullptr;
    visible = window->style & WS_VISIBLE;
    RECT inset = ClientInsetLocked(*window);
    CollectChildrenLocked(*window, POINT{inset.left, inset.top}, &children);
    focus = queue->focus;
  }
  int menuHeight = menuHandle ? MenuBarHeight() : 0;
  if (dialog)
    FillArea(canvas, SDL_Rect{0, menuHeight, canvas->w, canvas->h - menuHeight},
             GetSysColor(COLOR_3DFACE));
  if (menuHandle)
    if (auto menu = FindMenu(menuHandle)) DrawMenuBar(canvas, *menu, menuHeight);
  for (const ChildPicture& child : children) {
    if (child.exStyle & WS_EX_CLIENTEDGE) {
      DrawClientEdge(canvas, child.frame);
      if (child.style & WS_BORDER) {
        // The border goes inside the two-pixel client edge: a 100 by 20 frame at (10, 10) gives a
        // 96 by 16 one at (12, 12).
        SDL_Rect inner{child.frame.x + 2, child.frame.y + 2, child.frame.w - 4, child.frame.h - 4};
        DrawBorder(canvas, inner);
      }
    } else if (child.style & WS_BORDER) {
      DrawBorder(canvas, child.frame);
    }
    // Keeps the control from painting over its own border or its neighbours. The clip is removed
    // afterwards because the next child's border lies outside this area.
    SDL_SetClipRect(canvas, &child.client);
    PaintControl(child.hwnd, canvas, child.client, child.hwnd == focus);
    SDL_SetClipRect(canvas, nullptr);
  }
  // A hidden window's canvas is still brought up to date, but no frame is sent.
  if (native && visible) {
    backend::Backend& b = backend::TheBackend();
    uint32_t palette[256];
    if (b.PrepareFrame(native)) {
      b.PutPixels(native, ViewOf(*canvas, palette, true));
      b.Present(native);
    }
  }
}

}  // namespace

// Sizes below 1 are raised to 1, so an empty window still gets a canvas. It starts out white; null
// when SDL cannot create it.
SDL_Surface* NewCanvas(int width, int height) {
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1),
                                                       32, SDL_PIXELFORMAT_XRGB8888);
  if (canvas) SDL_FillRect(canvas, nullptr, SDL_MapRGB(canvas->format, 255, 255, 255));
  return canvas;
}

void ComposeDirtyWindows(const std::shared_ptr<ThreadQueue>& queue) {
  std::vector<HWND> dirty;
  {
    Guard guard(Lock());
    for (auto& window : AllWindowsLocked())
      if (window->queue == queue && window->canvasDirty && (window->style & WS_VISIBLE) &&
          !(window->style & WS_CHILD))
        dirty.push_back(window->handle);
  }
  // Done after the lock is released, since Compose takes it itself. A window that has gone in the
  // meantime is turned away there.
  for (HWND hwnd : dirty) Compose(hwnd);
}

// Unlike ComposeDirtyWindows, this asks for neither the dirty mark nor visibility.
void ComposeNow(HWND hwnd) { Compose(hwnd); }

// False, with `color` left alone, for a null brush or one that is neither a system colour nor a
// listed stock brush. The value 16 stands for system colour 15, COLOR_3DFACE.
bool BrushColor(HBRUSH brush, COLORREF* color) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (!brush) return false;
  // COLOR_* + 1 stands for the system colour's brush.
  if (value <= 31) {
    *color = GetSysColor(static_cast<int>(value - 1));
    return true;
  }
  struct Stock {
    int object;
    COLORREF color;
  };
  static const Stock kStock[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                                 {LTGRAY_BRUSH, RGB(192, 192, 192)},
                                 {GRAY_BRUSH, RGB(128, 128, 128)},
                                 {DKGRAY_BRUSH, RGB(64, 64, 64)},
                                 {BLACK_BRUSH, RGB(0, 0, 0)}};
  for (const Stock& stock : kStock) {
    if (GetStockObject(stock.object) == brush) {
      *color = stock.color;
      return true;
    }
  }
  return false;
}

void PaintClassBackground(HWND hwnd) {
  SDL_Surface* canvas;
  SDL_Rect area;
  HBRUSH brush;
  {
    Guard guard(Lock());
    auto window = FindLocked(hwnd);
    auto top = TopLevelLocked(hwnd);
    if (!window || !top || !top->canvas || window->exclusive) return;
    canvas = top->canvas;
    brush = window->windowClass->background;
    RECT client;
    POINT origin = ClientOriginLocked(*window);
    RECT inset = ClientInsetLocked(*window);
    // The canvas starts at the top-level window's corner, so that corner is subtracted: a client
    // origin of (110, 140) in a window at (100, 100) lies at (10, 40) on the canvas.
    client.left = origin.x - top->rect.left;
    client.top = origin.y - top->rect.top;
    client.right =
        client.left + (window->rect.right - window->rect.left) - inset.left - inset.right;
    client.bottom =
        client.top + (window->rect.bottom - window->rect.top) - inset.top - inset.bottom;
    area = ToSdl(client);
    MarkDirtyLocked(hwnd);
  }
  COLORREF color;
  // A class without a brush of known colour keeps what the canvas already shows.
  if (BrushColor(brush, &color)) FillArea(canvas, area, color);
}

}  // namespace standin::user32
