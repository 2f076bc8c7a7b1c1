// The program's text dialog on its own, for typing into: the text box has
// the keyboard from the start, and when the dialog closes (Escape, OK) the
// box's bytes are written to typed.hex in the working directory, in hex, as
// the program would read them (GetDlgItemTextA). Built for both builds, so
// that the same keys give each build's bytes.
#include <windows.h>

#include <cstdio>

#include "app/resource.h"

namespace {

INT_PTR CALLBACK ProbeDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDC_TEXT, "");
      SetFocus(GetDlgItem(dialog, IDC_TEXT));
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        char text[4096] = "";
        GetDlgItemTextA(dialog, IDC_TEXT, text, sizeof text);
        if (FILE* out = fopen("typed.hex", "w")) {
          for (const char* p = text; *p; ++p) fprintf(out, "%02x", static_cast<unsigned char>(*p));
          fprintf(out, "\n");
          fclose(out);
        }
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_TEXTDIALOG), nullptr, ProbeDialog, 0) > 0
             ? 0
             : 1;
}
