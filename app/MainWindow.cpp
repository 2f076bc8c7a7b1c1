#include "app/Shell.h"
#include "display/DisplayAccess.h"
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
      // However the window was closed, the process must not end while the
      // display thread is inside the platform's start-up of DirectDraw or a
      // drawing step: the platform then kills it, and its exit code is lost.
      display_access::StopUse();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
