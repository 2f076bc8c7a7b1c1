/*
 * Keeps the focus, the active window and the mouse capture in each thread's message queue, guarded
 * by the window lock. SetFocus first activates the target's top-level window, then switches the
 * focus and sends WM_KILLFOCUS before WM_SETFOCUS. Window procedures are called with the lock
 * released and may change this state themselves, so SetFocus reads it again after such calls.
 */
#include "user32/focus.h"

#include "backend/backend.h"
#include "user32/dialog.h"
#include "user32/message_queue.h"
#include "user32/window_table.h"

namespace standin::user32 {
namespace {

// Climbs the parent chain, counting the window itself, and stops at the first one without
// WS_CHILD, so an owned popup is not within its owner.
bool IsWithinLocked(HWND hwnd, HWND ancestor) {
  for (auto window = FindLocked(hwnd); window; window = FindLocked(window->parent)) {
    if (window->handle == ancestor) return true;
    if (!(window->style & WS_CHILD)) break;
  }
  return false;
}

}  // namespace

void Activate(HWND top) {
  auto queue = CurrentQueue();
  HWND previous;
  backend::NativeWindow native = 0;
  {
    Guard guard(Lock());
    auto window = FindLocked(top);
    if (!window || window->queue != queue || (window->style & WS_CHILD)) return;
    previous = queue->active;
    if (previous == top) return;
    // Set before any message goes out, so a SetFocus from a WM_ACTIVATE handler finds the window
    // already active and does not recurse.
    queue->active = top;
    if (window->style & WS_VISIBLE) native = window->native;
  }
  if (previous && IsWindow(previous))
    CallProc(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  if (native) backend::TheBackend().ShowWindow(native, true, true);
  CallProc(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
}

void ReleaseFocusFrom(HWND hwnd) {
  auto queue = CurrentQueue();
  HWND lostFocus = nullptr;
  {
    Guard guard(Lock());
    if (queue->focus && IsWithinLocked(queue->focus, hwnd)) {
      // The focus is cleared before WM_KILLFOCUS is sent, so the handler already sees no focus.
      lostFocus = queue->focus;
      queue->focus = nullptr;
    }
    if (queue->active == hwnd) queue->active = nullptr;
    if (queue->capture && IsWithinLocked(queue->capture, hwnd)) queue->capture = nullptr;
  }
  if (lostFocus) CallProc(lostFocus, WM_KILLFOCUS, 0, 0);
}

}  // namespace standin::user32

using namespace standin::user32;

extern "C" {

HWND WINAPI GetFocus(void) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  return queue->focus;
}

HWND WINAPI GetActiveWindow(void) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  return queue->active;
}

HWND WINAPI SetFocus(HWND hWnd) {
  auto queue = CurrentQueue();
  HWND top = nullptr;
  if (hWnd) {
    Guard guard(Lock());
    auto window = FindLocked(hWnd);
    if (!window) {
      guard.unlock();
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // Only a window of the calling thread takes its keyboard.
    if (window->queue != queue) return nullptr;
    top = TopLevelLocked(hWnd)->handle;
    if (queue->focus == hWnd) return hWnd;
  }
  bool activate;
  {
    Guard guard(Lock());
    activate = top && queue->active != top;
  }
  if (activate) Activate(top);
  HWND previous;
  {
    Guard guard(Lock());
    // Handlers run by Activate may have destroyed the target.
    if (hWnd && !FindLocked(hWnd)) return nullptr;
    previous = queue->focus;
    // Activation may already have set this focus, as a dialog does when it restores its saved
    // control; the messages are then not repeated.
    if (previous == hWnd) return previous;
    queue->focus = hWnd;
  }
  if (previous && IsWindow(previous))
    CallProc(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  bool stillFocused;
  {
    Guard guard(Lock());
    // A WM_KILLFOCUS handler may have moved the focus elsewhere; the target then gets no
    // WM_SETFOCUS.
    stillFocused = hWnd && queue->focus == hWnd;
  }
  if (stillFocused) {
    // Stored for the dialog's next activation; without a dialog state on the top-level window this
    // does nothing.
    if (top != hWnd) RememberDialogFocus(top, hWnd);
    CallProc(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND WINAPI SetCapture(HWND hWnd) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  HWND previous = queue->capture;
  auto window = FindLocked(hWnd);
  // A window of another thread leaves the capture unchanged.
  if (window && window->queue == queue) queue->capture = hWnd;
  return previous;
}

BOOL WINAPI ReleaseCapture(void) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  queue->capture = nullptr;
  return TRUE;
}

}  // extern "C"
