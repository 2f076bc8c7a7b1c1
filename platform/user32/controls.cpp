// The standard control classes: registration and painting by class.
#include "user32/controls.h"

#include "user32/control_procs.h"

namespace standin::user32 {

void RegisterControlClasses() {
  struct {
    const char* name;
    WNDPROC proc;
  } const classes[] = {{"Button", ButtonProc}, {"Edit", EditProc}, {"Static", StaticProc}};
  for (const auto& c : classes) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Redraws the whole control when either dimension changes, as wrapped or centred text depends
    // on the full client area.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    RegisterClassExA(&wc);
  }
}

void PaintControl(HWND control, SDL_Surface* target, const SDL_Rect& bounds, bool focused) {
  if (!target) return;
  // Each painter returns false for a window it does not handle, so the chain stops at the first
  // that drew.
  PaintEdit(control, target, bounds, focused) || PaintButton(control, target, bounds, focused) ||
      PaintStatic(control, target, bounds, focused);
}

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // The parent finds the control's id in the low word of wParam and the code in the high word.
  auto id = static_cast<WORD>(GetWindowLongA(hwnd, GWL_ID));
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace standin::user32
