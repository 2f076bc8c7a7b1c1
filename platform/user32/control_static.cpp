// The "Static" class, text: word-wrapped into the client area, left-aligned
// (or centred or right-aligned), on the dialog's face colour.
#include <SDL_surface.h>

#include <memory>
#include <string>

#include "user32/control_draw.h"
#include "user32/control_edit_model.h"
#include "user32/control_procs.h"
#include "user32/control_table.h"

namespace standin::user32 {
namespace {

struct StaticState {
  std::string text;  // kept here: painting must not send messages
  HFONT font = nullptr;
};

ControlTable<StaticState>& Statics() {
  static auto* table = new ControlTable<StaticState>;  // outlives every window
  return *table;
}

LRESULT Handle(HWND hwnd, StaticState& s, UINT message, WPARAM wParam, LPARAM lParam) {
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
      return DLGC_STATIC;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Statics().Add(hwnd, std::make_shared<StaticState>());
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    Statics().Remove(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  std::shared_ptr<StaticState> state = Statics().Find(hwnd);
  if (!state) return DefWindowProcA(hwnd, message, wParam, lParam);
  return Handle(hwnd, *state, message, wParam, lParam);
}

bool PaintStatic(HWND hwnd, SDL_Surface* target, const SDL_Rect& bounds, bool) {
  std::shared_ptr<StaticState> state = Statics().Find(hwnd);
  if (!state) return false;
  auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  draw::FillSys(target, bounds, COLOR_3DFACE);

  text::Face* face = draw::FaceOf(state->font);
  std::string text = (style & SS_NOPREFIX) ? state->text : draw::WithoutMnemonics(state->text);
  auto measure = [face](std::string_view run) { return draw::Width(face, run); };
  // As the platform's DT_WORDBREAK: breaks at blanks and at line breaks; a
  // word longer than the line runs past its end and is clipped.
  WrapOptions options;
  options.width = bounds.w;
  options.lineFeedBreaks = true;
  options.breakLongWords = false;
  int lineHeight = draw::LineHeight(face);
  COLORREF color = GetSysColor((style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  draw::ClipTo clip(target, bounds);
  int y = bounds.y;
  for (const TextLine& line : WrapText(text, options, measure)) {
    std::string_view run = std::string_view(text).substr(line.start, line.end - line.start);
    // Blanks where a line wraps do not count for its alignment.
    std::string_view shown = run.substr(0, run.find_last_not_of(' ') + 1);
    int width = measure(shown);
    int x = bounds.x;
    if ((style & 0x3) == SS_CENTER) x += (bounds.w - width) / 2;
    if ((style & 0x3) == SS_RIGHT) x += bounds.w - width;
    draw::Text(target, face, shown, x, y, color);
    y += lineHeight;
  }
  return true;
}

}  // namespace standin::user32
