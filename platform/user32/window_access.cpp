// The calls that read and change a window's fields: its place, text, style,
// extra bytes, menu, parent, and the lookups by class, title and control id.
#include <strings.h>

#include <algorithm>

#include "user32/message_queue.h"
#include "user32/window_table.h"

using namespace standin;
using namespace standin::user32;

extern "C" {

BOOL WINAPI IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

// The walk climbs through the parents and needs WS_VISIBLE on each window it passes, ending with
// TRUE at the first one without WS_CHILD. A visible button in a hidden dialog gives FALSE, as does
// a child whose parent is no longer in the table.
BOOL WINAPI IsWindowVisible(HWND hWnd) {
  Guard guard(Lock());
  for (auto window = FindLocked(hWnd); window; window = FindLocked(window->parent)) {
    if (!(window->style & WS_VISIBLE)) return FALSE;
    if (!(window->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  Guard guard(Lock());
  // The list comes out of a map sorted by handle, and NewHandleLocked gives out rising values, so
  // its end holds the newest window.
  auto windows = AllWindowsLocked();
  // The latest window is the one on top.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    const Window& window = **it;
    if ((window.style & WS_CHILD) || window.destroying) continue;
    // A null class name or title matches anything. The class name may be an atom instead of a
    // pointer, so that has to be tested before strcasecmp reads it.
    if (lpClassName) {
      bool match = IS_INTRESOURCE(lpClassName)
                       ? window.windowClass->atom ==
                             static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(lpClassName))
                       : strcasecmp(window.windowClass->name.c_str(), lpClassName) == 0;
      if (!match) continue;
    }
    if (lpWindowName && strcasecmp(window.text.c_str(), lpWindowName) != 0) continue;
    return window.handle;
  }
  return nullptr;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  if (!window || !lpRect) {
    guard.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A child's rectangle is relative to its parent's client area. With a top-level parent at (100,
  // 50) that has a menu bar, the client origin is (100, 69), so a child at (10, 5) is reported at
  // (110, 74).
  RECT rect = window->rect;
  if ((window->style & WS_CHILD) && window->parent) {
    if (auto parent = FindLocked(window->parent)) {
      POINT origin = ClientOriginLocked(*parent);
      rect.left += origin.x;
      rect.right += origin.x;
      rect.top += origin.y;
      rect.bottom += origin.y;
    }
  }
  *lpRect = rect;
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  if (!window || !lpRect) {
    guard.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only the size matters here, as the result starts at (0, 0). A bordered child with a client
  // edge loses 3 on each side: 200 wide gives 194, while 4 wide would give -2 and is raised to 0.
  RECT inset = ClientInsetLocked(*window);
  LONG width = window->rect.right - window->rect.left - inset.left - inset.right;
  LONG height = window->rect.bottom - window->rect.top - inset.top - inset.bottom;
  *lpRect = RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  if (!window || !lpPoint) return FALSE;
  POINT origin = ClientOriginLocked(*window);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  // Find releases the lock before it returns. SendMessageA below can run a window procedure that
  // calls back into these functions, and the lock is not recursive.
  auto window = Find(hWnd);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!lpString || nMaxCount <= 0) return 0;
  // A window of the calling thread is asked by message, so its procedure can supply the text
  // itself.
  if (window->queue == CurrentQueue())
    return static_cast<int>(
        SendMessageA(hWnd, WM_GETTEXT, nMaxCount, reinterpret_cast<LPARAM>(lpString)));
  // Another thread's window: its text as last set, without waiting for it.
  Guard guard(Lock());
  // One place is kept for the terminator: "hello" with nMaxCount 4 copies "hel" and returns 3.
  int count = std::min(static_cast<int>(window->text.size()), nMaxCount - 1);
  window->text.copy(lpString, static_cast<size_t>(count));
  lpString[count] = '\0';
  return count;
}

// A result of 0 may be a stored value or a failure. Success leaves the last error alone, so a
// caller that must tell them apart clears it first.
LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  if (!window) {
    guard.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (nIndex) {
    case GWL_STYLE:
      return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(window->exStyle);
    case GWL_ID:
      return static_cast<LONG>(window->id);
    case GWL_HINSTANCE:
      return static_cast<LONG>(reinterpret_cast<LONG_PTR>(window->instance));
    case GWL_USERDATA:
      return static_cast<LONG>(window->userData);
    case GWL_HWNDPARENT:
      return static_cast<LONG>(
          reinterpret_cast<LONG_PTR>((window->style & WS_CHILD) ? window->parent : window->owner));
    default:
      break;
  }
  // Other indexes are byte offsets, and all four bytes must fit: with 8 extra bytes, 4 is the last
  // valid index. The sign is tested first because -1 as a size_t plus 4 wraps round to 3 and would
  // pass.
  if (nIndex >= 0 && static_cast<size_t>(nIndex) + 4 <= window->extraBytes.size()) {
    const uint8_t* p = window->extraBytes.data() + nIndex;
    return static_cast<LONG>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  guard.unlock();
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  if (!window) {
    guard.unlock();
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG old = 0;
  switch (nIndex) {
    case GWL_STYLE:
      old = static_cast<LONG>(window->style);
      window->style = static_cast<DWORD>(dwNewLong);
      // This comes after the new style is stored, because the climb to the top-level window reads
      // WS_CHILD.
      MarkDirtyLocked(hWnd);
      return old;
    case GWL_EXSTYLE:
      old = static_cast<LONG>(window->exStyle);
      window->exStyle = static_cast<DWORD>(dwNewLong);
      return old;
    case GWL_ID:
      old = static_cast<LONG>(window->id);
      // The step through DWORD prevents sign extension where UINT_PTR is wider: -1 is kept as
      // 0xFFFFFFFF.
      window->id = static_cast<UINT_PTR>(static_cast<DWORD>(dwNewLong));
      return old;
    case GWL_USERDATA:
      old = static_cast<LONG>(window->userData);
      window->userData = dwNewLong;
      return old;
    default:
      break;
  }
  if (nIndex >= 0 && static_cast<size_t>(nIndex) + 4 <= window->extraBytes.size()) {
    uint8_t* p = window->extraBytes.data() + nIndex;
    old = static_cast<LONG>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
    // The low byte goes first, matching the order in which GetWindowLongA puts the value together,
    // and no alignment of nIndex is needed.
    for (int i = 0; i < 4; ++i)
      p[i] = static_cast<uint8_t>(static_cast<DWORD>(dwNewLong) >> (8 * i));
    return old;
  }
  guard.unlock();
  SetLastError(ERROR_INVALID_INDEX);
  return 0;
}

HMENU WINAPI GetMenu(HWND hWnd) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  return window && !(window->style & WS_CHILD) ? window->menu : nullptr;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Guard guard(Lock());
  auto window = FindLocked(hDlg);
  if (!window) return nullptr;
  // Only direct children are searched, and the first one created wins when two share an id.
  // Comparing as 32-bit values lets an id of -1 match however it was widened.
  for (HWND child : window->children) {
    auto control = FindLocked(child);
    if (control && static_cast<UINT>(control->id) == static_cast<UINT>(nIDDlgItem)) return child;
  }
  guard.unlock();
  SetLastError(1421);  // ERROR_CONTROL_ID_NOT_FOUND
  return nullptr;
}

HWND WINAPI GetParent(HWND hWnd) {
  Guard guard(Lock());
  auto window = FindLocked(hWnd);
  if (!window) return nullptr;
  if (window->style & WS_CHILD) return window->parent;
  // An owned window without WS_POPUP gives null here, although GWL_HWNDPARENT still reports its
  // owner.
  if (window->style & WS_POPUP) return window->owner;
  return nullptr;
}

}  // extern "C"
