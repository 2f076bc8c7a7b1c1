#include "app/Shell.h"

INT_PTR CALLBACK TextDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(hDlg, kTextEditId, g_displayText);
      return TRUE;
    case WM_COMMAND:
      // OK and Cancel both end the dialog by destroying it; the text is taken
      // at the destruction, so every way of closing keeps the edited text.
      if (wParam == IDOK || wParam == IDCANCEL) DestroyWindow(hDlg);
      return TRUE;
    case WM_DESTROY:
      GetDlgItemTextA(hDlg, kTextEditId, g_displayText, kDisplayTextSize);
      EndDialog(hDlg, 0);
      return TRUE;
    default:
      return FALSE;
  }
}
