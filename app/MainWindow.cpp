#include "app/Shell.h"
#include "display/FullScreenDisplay.h"

HWND g_mainWindow = nullptr;
char g_displayText[kDisplayTextSize] = "typist@example.com";

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        ReleaseDisplay();
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
