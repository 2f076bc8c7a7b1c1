// The dialog class: its window procedure calls the dialog procedure first and
// does the default dialog processing for what that leaves.
#include <strings.h>

#include "user32/dialog.h"
#include "user32/window_class.h"
#include "user32/window_table.h"

namespace standin::user32 {
namespace {

// The dialog manager moves the default to a push button that it gives the
// focus, and back to the dialog's default button from any other control.
void MoveDefaultButton(HWND dialog, HWND focus) {
  auto state = DialogOf(dialog);
  if (!state) return;
  HWND wanted = focus;
  // A push button reports one of these two flags. Anything else, such as an edit control, hands
  // the default back to the button with defaultId.
  if (!(SendMessageA(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    wanted = GetDlgItem(dialog, state->defaultId);
  HWND current = state->defaultButton;
  // Before the first move no button is recorded, so the one with defaultId counts as the current
  // default.
  if (!current || !IsWindow(current)) current = GetDlgItem(dialog, state->defaultId);
  if (current == wanted) return;
  // The old default is demoted before the new one is promoted. Both are asked for their present
  // state first, so a control that is not a push button never receives BM_SETSTYLE.
  if (current && (SendMessageA(current, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
    SendMessageA(current, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (wanted && (SendMessageA(wanted, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessageA(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  state->defaultButton = wanted;
}

LRESULT DefaultDialogProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = DialogOf(hwnd);
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && state) {
        // SetFocus stores savedFocus through RememberDialogFocus. If that control is gone or none
        // was stored, the first tab stop takes the focus.
        HWND restore = state->savedFocus;
        if (!restore || !IsWindow(restore)) restore = NextTabStop(hwnd, nullptr, false);
        if (restore) SetFocus(restore);
      }
      return 0;
    case WM_SETFOCUS:
      // Focus given to the dialog window itself is passed on to the control that last had it.
      if (state && state->savedFocus && IsWindow(state->savedFocus)) SetFocus(state->savedFocus);
      return 0;
    case WM_CLOSE: {
      // As the platform does: Close means Cancel, unless Cancel is disabled.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      // With no Cancel control the command is still posted, with a null handle. Posting lets
      // WM_CLOSE return before the dialog procedure acts on it.
      if (!cancel || !(GetWindowLongA(cancel, GWL_STYLE) & WS_DISABLED))
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero low word of lParam means wParam is the control's handle; otherwise wParam is a
      // direction, nonzero for the preceding tab stop.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : NextTabStop(hwnd, GetFocus(), wParam != 0);
      if (target) {
        DialogSetFocus(target);
        MoveDefaultButton(hwnd, target);
      }
      return 0;
    }
    case DM_GETDEFID:
      // The high word marks the answer as valid; HandleDialogKey checks it before it uses the id
      // in the low word.
      return state ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (state) state->defaultId = static_cast<WORD>(wParam);
      return TRUE;
    case WM_SETFONT:
      if (state) state->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_ERASEBKGND:
      return 1;  // the dialog's face is composed with its controls
    case WM_PAINT: {
      Guard guard(Lock());
      // Only the flag is cleared; nothing is drawn here.
      if (auto window = FindLocked(hwnd)) window->needsPaint = false;
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// Messages whose result the dialog procedure returns itself; for the others
// its TRUE only says it handled them.
bool ReturnsItsOwnResult(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case 0x0019:  // WM_CTLCOLOR
    case 0x0132:  // WM_CTLCOLORMSGBOX
    case 0x0133:  // WM_CTLCOLOREDIT
    case 0x0134:  // WM_CTLCOLORLISTBOX
    case 0x0135:  // WM_CTLCOLORBTN
    case 0x0136:  // WM_CTLCOLORDLG
    case 0x0137:  // WM_CTLCOLORSCROLLBAR
    case 0x0138:  // WM_CTLCOLORSTATIC
    case 0x0039:  // WM_COMPAREITEM
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
      return true;
    default:
      return false;
  }
}

// Offers each message to the dialog procedure and falls back to DefaultDialogProcessing when that
// returns 0. CreateDialogWindow attaches the state only after CreateWindowExA has returned, so
// messages sent during creation skip the dialog procedure. The local shared_ptr keeps the state
// alive even if the procedure destroys the window.
LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = DialogOf(hwnd);
  INT_PTR handled = state && state->proc ? state->proc(hwnd, message, wParam, lParam) : 0;
  if (handled) {
    if (ReturnsItsOwnResult(message)) return handled;
    // For ordinary messages the real result is what the procedure stored in the window's extra
    // bytes, which can only be read while the window exists.
    return IsWindow(hwnd) ? GetWindowLongA(hwnd, 0) : 0;  // DWL_MSGRESULT
  }
  // The dialog procedure may have destroyed the window and still returned 0.
  if (!IsWindow(hwnd)) return 0;
  return DefaultDialogProcessing(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterDialogClass() {
  WNDCLASSEXA dialogClass{};
  dialogClass.cbSize = sizeof dialogClass;
  dialogClass.lpfnWndProc = DialogWindowProc;
  // Reserves the extra bytes from which DialogWindowProc reads the message result at offset 0.
  dialogClass.cbWndExtra = DLGWINDOWEXTRA;
  dialogClass.lpszClassName = kDialogClassName;
  dialogClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  RegisterClassExA(&dialogClass);
}

std::shared_ptr<DialogState> DialogOf(HWND hwnd) {
  Guard guard(Lock());
  auto window = FindLocked(hwnd);
  return window ? window->dialog : nullptr;
}

void RememberDialogFocus(HWND dialog, HWND focus) {
  if (auto state = DialogOf(dialog)) state->savedFocus = focus;
}

// Collects the visible, enabled children with WS_TABSTOP in the order of the children list, then
// steps from `from` within that list. Only direct children are looked at.
HWND NextTabStop(HWND dialog, HWND from, bool previous) {
  Guard guard(Lock());
  auto window = FindLocked(dialog);
  if (!window) return nullptr;
  std::vector<HWND> stops;
  for (HWND hwnd : window->children) {
    auto child = FindLocked(hwnd);
    if (child && (child->style & WS_TABSTOP) && (child->style & WS_VISIBLE) &&
        !(child->style & WS_DISABLED))
      stops.push_back(hwnd);
  }
  if (stops.empty()) return nullptr;
  int count = static_cast<int>(stops.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (stops[i] == from) at = i;
  // `from` is null or no tab stop itself, so the walk starts at the matching end of the list.
  if (at < 0) return previous ? stops.back() : stops.front();
  // Going back adds count - 1 so that the index never turns negative: with 3 stops, back from 0
  // gives (0 + 2) % 3 = 2, and forward from 2 gives 3 % 3 = 0.
  return stops[(at + (previous ? count - 1 : 1)) % count];
}

void DialogSetFocus(HWND control) {
  // The range 0 to -1 selects the whole text, so typing replaces it.
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product is formed in 64 bits because two ints can overflow 32.
  long long product = static_cast<long long>(number) * numerator;
  long long half = (denominator < 0 ? -denominator : denominator) / 2;
  // Adding half the divisor, with the sign of the result, rounds halves away from zero: 7 * 6 / 4
  // becomes (42 + 2) / 4 = 11, and -7 gives -11.
  long long rounded = ((product < 0) != (denominator < 0)) ? product - half : product + half;
  return static_cast<int>(rounded / denominator);
}

// Returning false leaves the message to RunModalLoop, which translates and dispatches it as usual.
bool HandleDialogKey(HWND dialog, const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.hwnd != dialog) {
    Guard guard(Lock());
    // Keys for a window under another top-level window are not this dialog's. The lock ends with
    // this block, before any message is sent.
    auto top = TopLevelLocked(msg.hwnd);
    if (!top || top->handle != dialog) return false;
  }
  // The control receives the key and the message itself, so its answer can depend on which key was
  // pressed.
  LRESULT code = SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam,
                              reinterpret_cast<LPARAM>(const_cast<MSG*>(&msg)));
  if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  switch (msg.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      // GetKeyState is negative while the key is down, so Shift+Tab asks for the preceding stop.
      SendMessageA(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
      return true;
    case VK_RETURN: {
      // The focused button if it is the default one, else the dialog's
      // default: a focus given without the dialog manager does not move it.
      WORD id = IDOK;
      HWND focus = GetFocus();
      if (focus && focus != dialog && (code & DLGC_DEFPUSHBUTTON)) {
        id = static_cast<WORD>(GetWindowLongA(focus, GWL_ID));
      } else {
        LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
      }
      // The command is sent even when no control has this id; the handle is then null.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
      return true;
    }
    case VK_ESCAPE:
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return true;
    default:
      return false;
  }
}

}  // namespace standin::user32
