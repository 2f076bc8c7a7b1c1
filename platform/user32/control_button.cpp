// The "Button" class, push buttons: pressed with the mouse or the space bar,
// clicked on release, drawn raised in 3D like the platform's.
#include <SDL_surface.h>

#include <memory>
#include <string>

#include "user32/control_draw.h"
#include "user32/control_procs.h"
#include "user32/control_table.h"

namespace standin::user32 {
namespace {

struct ButtonState {
  std::string text;  // kept here: painting must not send messages
  HFONT font = nullptr;
  bool pushed = false;     // drawn pressed in
  bool tracking = false;   // the left button went down on it
  bool spaceDown = false;  // the space bar went down while it had the focus
};

ControlTable<ButtonState>& Buttons() {
  static auto* table = new ControlTable<ButtonState>;  // outlives every window
  return *table;
}

bool IsDefault(HWND hwnd) {
  return (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

bool Inside(HWND hwnd, LPARAM point) {
  RECT client{};
  GetClientRect(hwnd, &client);
  int x = static_cast<short>(LOWORD(point));
  int y = static_cast<short>(HIWORD(point));
  return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void Click(HWND hwnd) { NotifyParent(hwnd, BN_CLICKED); }

void StopTracking(ButtonState& s) {
  bool hadCapture = s.tracking;
  s.tracking = false;
  s.spaceDown = false;
  s.pushed = false;
  if (hadCapture) ReleaseCapture();
}

LRESULT Handle(HWND hwnd, ButtonState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
        s.text = create->lpszName;
      }
      return 0;
    }
    case WM_SETTEXT:
      s.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (IsDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      s.tracking = true;
      s.pushed = true;
      SetCapture(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (s.tracking) s.pushed = Inside(hwnd, lParam);
      return 0;
    case WM_LBUTTONUP: {
      if (!s.tracking) return 0;
      StopTracking(s);
      if (Inside(hwnd, lParam)) Click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s.tracking) {
        s.tracking = false;
        s.pushed = false;
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !s.tracking) {
        s.spaceDown = true;
        s.pushed = true;
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s.spaceDown) {
        s.spaceDown = false;
        s.pushed = false;
        Click(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      StopTracking(s);
      return 0;
    case BM_CLICK:
      Click(hwnd);
      return 0;
    case BM_GETSTATE: {
      LRESULT state = s.pushed ? BST_PUSHED : BST_UNCHECKED;
      if (GetFocus() == hwnd) state |= BST_FOCUS;
      return state;
    }
    case BM_SETSTATE:
      s.pushed = wParam != 0;
      return 0;
    case BM_SETSTYLE: {
      // The dialog manager moves the default look from button to button.
      auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
      style = (style & ~static_cast<DWORD>(BS_TYPEMASK)) | (wParam & BS_TYPEMASK);
      SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Buttons().Add(hwnd, std::make_shared<ButtonState>());
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    Buttons().Remove(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  std::shared_ptr<ButtonState> state = Buttons().Find(hwnd);
  if (!state) return DefWindowProcA(hwnd, message, wParam, lParam);
  return Handle(hwnd, *state, message, wParam, lParam);
}

// A raised face with a white and light-grey top-left edge and a dark-grey and
// black bottom-right one; pressed, a flat dark-grey frame with the caption one
// pixel down and right. The default button wears an extra black frame.
bool PaintButton(HWND hwnd, SDL_Surface* target, const SDL_Rect& bounds, bool focused) {
  std::shared_ptr<ButtonState> state = Buttons().Find(hwnd);
  if (!state) return false;
  const ButtonState& s = *state;
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  bool disabled = style & WS_DISABLED;

  SDL_Rect face = bounds;
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    draw::Edge(target, face, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW);
    face = draw::Inset(face, 1);
  }
  draw::FillSys(target, face, COLOR_BTNFACE);
  int shift = 0;
  if (s.pushed) {
    draw::Edge(target, face, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    shift = 1;
  } else {
    draw::Edge(target, face, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    draw::Edge(target, draw::Inset(face, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }

  text::Face* font = draw::FaceOf(s.font);
  std::string caption = draw::WithoutMnemonics(s.text);
  int width = draw::Width(font, caption);
  int height = draw::LineHeight(font);
  int x = face.x + (face.w - width) / 2 + shift;
  int y = face.y + (face.h - height) / 2 + shift;
  {
    draw::ClipTo clip(target, draw::Inset(face, 2));
    if (disabled) {
      // Etched: the caption in the highlight colour, and grey above it.
      draw::Text(target, font, caption, x + 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      draw::Text(target, font, caption, x, y, GetSysColor(COLOR_GRAYTEXT));
    } else {
      draw::Text(target, font, caption, x, y, GetSysColor(COLOR_BTNTEXT));
    }
  }
  if (focused) draw::FocusRect(target, draw::Inset(face, 3));
  return true;
}

}  // namespace standin::user32
