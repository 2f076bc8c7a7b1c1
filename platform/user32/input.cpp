/*
 * Turns key, mouse, close, expose, focus, move and resize events of a top-level window into window
 * state and messages. Key and mouse events are posted to the queue, while a resize sends WM_SIZE
 * directly. Mouse events share one record of cursor, button and press capture, which together with
 * the window table is used under Lock(). The functions copy what they need out of the guarded
 * block and post, send or activate after it ends. MouseActivate works on a finished WM_LBUTTONDOWN
 * message, moving activation first and focus second.
 */
#include "user32/input.h"

#include <SDL_surface.h>

#include "user32/focus.h"
#include "user32/message_queue.h"
#include "user32/painting.h"
#include "user32/window_table.h"
#include "user32/screen_hooks.h"

namespace standin::user32 {
namespace {

struct MouseState {
  POINT cursor{0, 0};
  bool buttonDown = false;
  HWND implicitCapture = nullptr;  // the window a press went to, until the release
};

// Never deleted, so the state stays usable while static objects are destroyed at exit.
MouseState& Mouse() {
  static MouseState* state = new MouseState;
  return *state;
}

// The deepest visible child of `window` under `point` (in the window's
// client coordinates), or the window itself.
HWND HitTestLocked(const Window& window, POINT point) {
  // The first match in list order is final, so where children overlap the earlier one wins. A
  // hidden or disabled child is skipped with its whole subtree, and the point falls to a later
  // sibling or to the parent.
  for (HWND hwnd : window.children) {
    auto child = FindLocked(hwnd);
    if (!child || !(child->style & WS_VISIBLE) || (child->style & WS_DISABLED)) continue;
    const RECT& r = child->rect;
    if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom) continue;
    RECT inset = ClientInsetLocked(*child);
    // With point.x 25, a child at left 10 and a left inset of 2, the child sees x = 13.
    return HitTestLocked(*child, POINT{point.x - r.left - inset.left, point.y - r.top - inset.top});
  }
  return window.handle;
}

// Where a mouse event at (x, y) of top-level window `top` goes, and the point
// in that window's client coordinates. Null when it falls on the menu bar.
HWND MouseTargetLocked(HWND top, int x, int y, bool useCapture, POINT* client) {
  auto window = FindLocked(top);
  if (!window) return nullptr;
  // Stored in screen coordinates before the target is known, so the cursor also follows events
  // that end up with no target.
  Mouse().cursor = POINT{window->rect.left + x, window->rect.top + y};
  HWND target = nullptr;
  if (useCapture) target = window->queue->capture;
  if (!target) {
    RECT inset = ClientInsetLocked(*window);
    POINT point{x - inset.left, y - inset.top};
    // With a top inset of 20, y = 5 gives -15 and no target. Captured events skip this test.
    if (point.y < 0) return nullptr;
    target = HitTestLocked(*window, point);
  }
  auto targetWindow = FindLocked(target);
  if (!targetWindow) return nullptr;
  // Going through screen coordinates works for a captured window too; the result is negative when
  // the cursor is left of or above its client area.
  POINT origin = ClientOriginLocked(*targetWindow);
  *client = POINT{Mouse().cursor.x - origin.x, Mouse().cursor.y - origin.y};
  return target;
}

}  // namespace

POINT& CursorLocked() { return Mouse().cursor; }

void KeyEvent(HWND top, UINT vk, bool down, bool repeat, bool extended, bool altHeld,
              std::string text) {
  DWORD lParam = 1;
  if (extended) lParam |= 1u << 24;
  if (altHeld) lParam |= 1u << 29;
  // Bit 30 says the key was down before, which holds for repeats and releases. A plain first press
  // gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
  if (repeat || !down) lParam |= 1u << 30;
  if (!down) lParam |= 1u << 31;
  PostKey(top, vk, down, static_cast<LPARAM>(lParam), altHeld,
          down ? std::move(text) : std::string());
}

void MouseButtonEvent(HWND top, int x, int y, bool down) {
  HWND target;
  POINT client;
  {
    Guard guard(Lock());
    MouseState& mouse = Mouse();
    // A release is looked up while the press's capture still stands, so it reaches the pressed
    // window even when the cursor has left it.
    target = MouseTargetLocked(top, x, y, !down, &client);
    if (!target) return;
    auto window = FindLocked(top);
    if (down) {
      mouse.buttonDown = true;
      if (!window->queue->capture) {
        window->queue->capture = target;
        mouse.implicitCapture = target;
      }
    } else {
      mouse.buttonDown = false;
      // A capture that has since moved to another window is left alone.
      if (window->queue->capture == mouse.implicitCapture) window->queue->capture = nullptr;
      mouse.implicitCapture = nullptr;
    }
  }
  PostHardware(target, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
               MAKELPARAM(client.x, client.y));
}

void MouseMoveEvent(HWND top, int x, int y) {
  HWND target;
  POINT client;
  bool button;
  {
    Guard guard(Lock());
    target = MouseTargetLocked(top, x, y, true, &client);
    button = Mouse().buttonDown;
  }
  if (target)
    PostHardware(target, WM_MOUSEMOVE, button ? MK_LBUTTON : 0, MAKELPARAM(client.x, client.y));
}

// The close box is input like any other click: its Close comes in turn with
// the keys and clicks before it.
void CloseEvent(HWND top) { PostHardware(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

void ExposeEvent(HWND top) {
  bool exclusive;
  {
    Guard guard(Lock());
    auto window = FindLocked(top);
    if (!window) return;
    window->canvasDirty = true;
    exclusive = window->exclusive;
  }
  if (exclusive) ScreenExposed();
}

void FocusGainedEvent(HWND top) { Activate(top); }

void MovedEvent(HWND top, int x, int y) {
  Guard guard(Lock());
  auto window = FindLocked(top);
  if (!window || window->exclusive) return;
  LONG width = window->rect.right - window->rect.left;
  LONG height = window->rect.bottom - window->rect.top;
  window->rect = RECT{x, y, x + width, y + height};
}

void ResizedEvent(HWND top, int width, int height) {
  RECT client;
  bool exclusive = false;
  {
    Guard guard(Lock());
    auto window = FindLocked(top);
    if (window) exclusive = window->exclusive;
  }
  // The program's mode stays: exclusive mode's picture is placed anew in
  // the window's new size.
  if (exclusive) ScreenExposed();
  {
    Guard guard(Lock());
    auto window = FindLocked(top);
    // The lock was dropped in between, so the window is looked up and checked again.
    if (!window || window->exclusive) return;
    if (window->rect.right - window->rect.left == width &&
        window->rect.bottom - window->rect.top == height)
      return;
    window->rect.right = window->rect.left + width;
    window->rect.bottom = window->rect.top + height;
    if (window->canvas) SDL_FreeSurface(window->canvas);
    window->canvas = NewCanvas(width, height);
    // The new canvas replaces the old picture, so the window must be painted again, not just shown
    // again as after an expose.
    window->needsPaint = true;
    window->canvasDirty = true;
    window->queue->wake.notify_all();
  }
  GetClientRect(top, &client);
  SendMessageA(top, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
}

void MouseActivate(const MSG& msg) {
  if (msg.message != WM_LBUTTONDOWN) return;
  HWND top;
  bool child;
  {
    Guard guard(Lock());
    auto window = FindLocked(msg.hwnd);
    auto topWindow = TopLevelLocked(msg.hwnd);
    if (!window || !topWindow) return;
    top = topWindow->handle;
    child = window->style & WS_CHILD;
  }
  // Activation may itself move the focus, so it comes before the clicked child's SetFocus, which
  // then has the last word.
  Activate(top);
  if (child && GetFocus() != msg.hwnd &&
      !(SendMessageA(msg.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
    SetFocus(msg.hwnd);
}

}  // namespace standin::user32
