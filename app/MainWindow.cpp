#include "app/Shell.h"

#include <mmsystem.h>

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
      // Nor while the platform's sound thread plays a key strike (or the
      // display thread waits for a carriage return): the sound is stopped,
      // and that waits for the sound thread to let the device go.
      PlaySoundA(nullptr, nullptr, 0);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}
