/*
 * Registers the window class, creates the main window hidden, runs the modal text dialog, then
 * shows the window and starts the display thread. After that it pumps messages until MainWndProc
 * posts the quit message. The dialog writes g_displayText and the thread reads it, and the order
 * of these steps keeps the two apart without a lock.
 */
#include <windows.h>

#include "app/Shell.h"
#include "app/resource.h"
#include "demo/DisplayThread.h"

namespace {

constexpr char kClassName[] = "Quorbel";

// Without its window class, its window or its display thread the program
// cannot run and nothing would ever end it: it says why and ends with
// this code.
constexpr int kStartFailed = 1;

int StartFailed(const char* what) {
  OutputDebugStringA(what);
  return kStartFailed;
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  // Nothing zeroes the structure, so each field has to be assigned before RegisterClassExA reads
  // it.
  WNDCLASSEXA windowClass;
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWndProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = hInstance;
  windowClass.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_QUORBEL));
  windowClass.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_QUORBEL));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
  windowClass.lpszClassName = kClassName;
  if (!RegisterClassExA(&windowClass)) return StartFailed("Quorbel: window class not registered\n");

  g_mainWindow = CreateWindowExA(WS_EX_LEFT, kClassName, "Quorbel", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                 200, nullptr, nullptr, hInstance, nullptr);
  if (!g_mainWindow) return StartFailed("Quorbel: main window not created\n");

  // Blocks until TextDlgProc calls EndDialog, so the edited text is complete before the thread
  // below can read it.
  DialogBoxParamA(hInstance, MAKEINTRESOURCEA(IDD_TEXTDIALOG), nullptr, TextDlgProc, 0);

  ShowWindow(g_mainWindow, nCmdShow);
  UpdateWindow(g_mainWindow);

  HANDLE thread = CreateThread(nullptr, 0, DisplayThread, nullptr, 0, nullptr);
  if (!thread) return StartFailed("Quorbel: display thread not started\n");

  MSG message;
  // GetMessageA returns 0 for WM_QUIT, whose wParam is the exit code given to PostQuitMessage.
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
