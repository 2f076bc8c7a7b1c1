// The default handling of window messages.
#include <algorithm>

#include "backend/backend.h"
#include "user32/painting.h"
#include "user32/text.h"
#include "user32/window_table.h"

using namespace standin;
using namespace standin::user32;

namespace {

void SetText(HWND hwnd, LPCSTR text) {
  backend::NativeWindow native = 0;
  // A null pointer or a resource number in place of a string gives an empty title, so no such
  // value is read as text.
  std::string title = text && !IS_INTRESOURCE(text) ? text : "";
  {
    Guard guard(Lock());
    auto window = FindLocked(hwnd);
    if (!window) return;
    window->text = title;
    // The native handle is copied out so that the backend call below runs after the lock is
    // released.
    native = window->native;
    MarkDirtyLocked(hwnd);
  }
  if (native) backend::TheBackend().SetTitle(native, text::AnsiToUtf8(title));
}

}  // namespace

extern "C" LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (create && create->lpszName) SetText(hWnd, create->lpszName);
      // FALSE here would make the window's creation fail.
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_PAINT: {
      PaintClassBackground(hWnd);
      Guard guard(Lock());
      // Without this the window would stay marked for painting even though its WM_PAINT was
      // handled.
      if (auto window = FindLocked(hWnd)) window->needsPaint = false;
      return 0;
    }
    case WM_ERASEBKGND:
      PaintClassBackground(hWnd);
      return 1;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window, through its system menu's Close.
      if (wParam == VK_F4 && (lParam & (1 << 29))) PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before the
      // comparison.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETTEXT:
      SetText(hWnd, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      Guard guard(Lock());
      auto window = FindLocked(hWnd);
      if (!window) return 0;
      // wParam counts the terminator too: with wParam 5, "Cancel" is copied as "Canc" plus the
      // null, and 4 is returned.
      size_t count = std::min(window->text.size(), static_cast<size_t>(wParam) - 1);
      window->text.copy(buffer, count);
      buffer[count] = '\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
      Guard guard(Lock());
      auto window = FindLocked(hWnd);
      return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    case WM_ACTIVATE:
      // Activate records the active window before it sends this message, so SetFocus does not
      // activate the window a second time.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hWnd);
      return 0;
    default:
      // WM_COMMAND (the menu's commands), keys and everything else: nothing.
      return 0;
  }
}
