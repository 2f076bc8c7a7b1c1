// Modal dialogs: DialogBoxParamA builds the dialog from its template and runs
// it until EndDialog, or until the dialog window is destroyed.
#include "user32/dialog.h"

#include "kernel32/resources.h"
#include "user32/dialog_template.h"
#include "user32/message_queue.h"
#include "desktop/desktop.h"
#include "user32/text.h"
#include "user32/window_class.h"
#include "user32/window_table.h"

using namespace standin;
using namespace standin::user32;

namespace {

struct Place {
  int x, y, width, height;
};

Place ToPixels(const DialogState& state, int x, int y, int cx, int cy) {
  return Place{MulDiv(x, state.baseX, 4), MulDiv(y, state.baseY, 8), MulDiv(cx, state.baseX, 4),
               MulDiv(cy, state.baseY, 8)};
}

// The dialog's font, whose size gives the dialog units.
void ChooseFont(const DialogTemplate& dialog, DialogState* state) {
  text::Face* face = (dialog.style & DS_SETFONT)
                         ? text::OpenFace(dialog.faceName.c_str(), dialog.pointSize)
                         : text::OpenFace("MS Sans Serif", 8);
  if (!face) return;
  text::Metrics metrics = text::FaceMetrics(face);
  if (metrics.averageCharWidth > 0) state->baseX = metrics.averageCharWidth;
  if (metrics.height > 0) state->baseY = metrics.height;
  // A dialog's font handle is the face itself; the controls draw with it.
  state->font = reinterpret_cast<HFONT>(face);
}

HWND CreateDialogWindow(HINSTANCE instance, const DialogTemplate& dialog, HWND owner,
                        const std::shared_ptr<DialogState>& state) {
  Place place = ToPixels(*state, dialog.x, dialog.y, dialog.cx, dialog.cy);
  if (dialog.style & DS_CENTER) {
    desktop::DesktopMode desktop = desktop::CurrentDesktopMode();
    place.x = (desktop.width - place.width) / 2;
    place.y = (desktop.height - place.height) / 2;
  } else if (owner) {
    POINT origin{place.x, place.y};
    ClientToScreen(owner, &origin);
    place.x = origin.x;
    place.y = origin.y;
  }
  DWORD style = (dialog.style & ~WS_VISIBLE) | WS_CLIPSIBLINGS | DS_3DLOOK;
  DWORD exStyle = dialog.exStyle | WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;
  if (dialog.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  const char* className = dialog.className.empty() ? kDialogClassName : dialog.className.c_str();
  HWND hwnd = CreateWindowExA(exStyle, className, dialog.caption.c_str(), style, place.x, place.y,
                              place.width, place.height, owner, nullptr, instance, nullptr);
  if (!hwnd) return nullptr;
  Guard guard(Lock());
  if (auto window = FindLocked(hwnd)) window->dialog = state;
  return hwnd;
}

bool CreateControls(HINSTANCE instance, HWND hwnd, const DialogTemplate& dialog,
                    const DialogState& state) {
  for (const DialogItemTemplate& item : dialog.items) {
    Place place = ToPixels(state, item.x, item.y, item.cx, item.cy);
    std::string text = item.textIsNumber ? "#" + std::to_string(item.textNumber) : item.text;
    // As the platform's dialog manager does: a bordered control gets the
    // sunken 3D edge instead, and no control tells the dialog of its birth.
    DWORD style = item.style | WS_CHILD;
    DWORD exStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
    if (style & WS_BORDER) {
      style &= ~WS_BORDER;
      exStyle |= WS_EX_CLIENTEDGE;
    }
    HWND control = CreateWindowExA(
        exStyle, item.className.c_str(), text.c_str(), style, place.x, place.y, place.width,
        place.height, hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
        item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data()));
    if (!control) return false;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  }
  return true;
}

// The modal loop: the dialog's messages, with the dialog manager's keys,
// until EndDialog or the dialog's destruction. A WM_QUIT ends it as well and
// is put back for the caller's loop.
void RunModalLoop(HWND hwnd, const DialogState& state) {
  while (!state.ended && IsWindow(hwnd)) {
    MSG msg;
    if (!NextMessage(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (HandleDialogKey(hwnd, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace

extern "C" {

INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  EnsureSystemClasses();
  if (hWndParent && !IsWindow(hWndParent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ResourceData resource = FindModuleResource(hInstance, RT_DIALOG, lpTemplateName);
  DialogTemplate dialog;
  if (!resource || !ParseDialogTemplate(resource.data, resource.size, &dialog)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  {
    // A thread that took WM_QUIT before runs the dialog's loop now: what is
    // sent to the dialog meanwhile waits for that loop instead of failing.
    auto queue = CurrentQueue();
    Guard guard(Lock());
    queue->outOfLoop = false;
  }
  auto state = std::make_shared<DialogState>();
  state->proc = lpDialogFunc;
  ChooseFont(dialog, state.get());
  HWND hwnd = CreateDialogWindow(hInstance, dialog, hWndParent, state);
  if (!hwnd) return -1;
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
  if (!CreateControls(hInstance, hwnd, dialog, *state)) {
    DestroyWindow(hwnd);
    return -1;
  }
  for (const DialogItemTemplate& item : dialog.items) {
    if ((item.style & 0x0F) == BS_DEFPUSHBUTTON && item.className == "Button") {
      state->defaultId = item.id;
      break;
    }
  }
  HWND first = NextTabStop(hwnd, nullptr, false);
  if (SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), dwInitParam) && first &&
      IsWindow(first))
    DialogSetFocus(first);
  if (!state->ended && IsWindow(hwnd)) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    RunModalLoop(hwnd, *state);
  }
  // A dialog that its procedure destroyed takes its result with it, as on the
  // platform: 0. Otherwise the result EndDialog gave; an EndDialog during the
  // destruction that follows does not change it.
  if (!IsWindow(hwnd)) return 0;
  INT_PTR result = state->result;
  DestroyWindow(hwnd);
  return result;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  auto state = DialogOf(hDlg);
  if (!state) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->ended = true;
  state->result = nResult;
  bool destroying = false;
  {
    Guard guard(Lock());
    if (auto window = FindLocked(hDlg)) destroying = window->destroying;
  }
  if (!destroying && IsWindowVisible(hDlg)) ShowWindow(hDlg, SW_HIDE);
  PostMessageA(hDlg, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (!control) return FALSE;
  return SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  HWND control = GetDlgItem(hDlg, nIDDlgItem);
  if (!control) {
    if (lpString && cchMax > 0) lpString[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(cchMax),
                                        reinterpret_cast<LPARAM>(lpString)));
}

BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
  auto state = DialogOf(hDlg);
  if (!state || !lpRect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  lpRect->left = MulDiv(lpRect->left, state->baseX, 4);
  lpRect->right = MulDiv(lpRect->right, state->baseX, 4);
  lpRect->top = MulDiv(lpRect->top, state->baseY, 8);
  lpRect->bottom = MulDiv(lpRect->bottom, state->baseY, 8);
  return TRUE;
}

}  // extern "C"
