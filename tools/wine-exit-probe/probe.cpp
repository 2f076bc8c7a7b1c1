// The program's way of ending, without any of its code: a themed top-level
// window with a menu, a second thread that plays a key sound and pauses
// again and again (as the banner's typing does), and WinMain returning while
// that thread is still at it, so that the process ends inside its calls.
// Run again and again under Wine by tools/wine-exit-probe/run.sh, which
// counts the runs whose end Wine reports a fault in (docs/WINE-FAULTS.md).
//
//   probe.exe MILLISECONDS [bare] [ddraw] [stop|flag] [silence]
//
// ends MILLISECONDS after its thread began its sounds. "bare": the window
// alone, no thread. "ddraw": the thread first takes the display in exclusive
// full-screen mode for the window, which the main thread gives up before it
// destroys the window (as Escape does). "stop": the main thread asks the
// thread to stop and waits for it (a second at most) before WinMain
// returns; "flag": it only asks it to stop (the thread ends by itself while
// the process ends). "silence": it stops the sound that plays
// (PlaySoundA(NULL)), as the program does when its window goes.
#include <windows.h>
#include <mmsystem.h>

#include <ddraw.h>

#include <cstdlib>
#include <cstring>

namespace {

volatile LONG g_stop = 0;
HWND g_window = nullptr;
bool g_ddraw = false;
UINT g_endAfterMs = 0;
IDirectDraw* volatile g_directDraw = nullptr;
CRITICAL_SECTION g_displayLock;

DWORD WINAPI Typist(LPVOID) {
  if (g_ddraw) {
    IDirectDraw* directDraw = nullptr;
    if (DirectDrawCreate(nullptr, &directDraw, nullptr) == DD_OK) {
      directDraw->SetCooperativeLevel(g_window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
      EnterCriticalSection(&g_displayLock);
      if (g_stop)
        directDraw->Release();
      else
        g_directDraw = directDraw;
      LeaveCriticalSection(&g_displayLock);
    }
  }
  // The end is timed from here: the program, too, waits for the display to
  // be taken before it ends.
  PostMessageA(g_window, WM_APP, 0, 0);
  while (!g_stop) {
    PlaySoundA("TWSND.wav", nullptr, SND_FILENAME | SND_ASYNC);
    Sleep(80 + std::rand() % 50);
  }
  return 0;
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) {
    SetTimer(hwnd, 1, g_endAfterMs, nullptr);
    return 0;
  }
  if (message == WM_TIMER) {
    KillTimer(hwnd, 1);
    EnterCriticalSection(&g_displayLock);
    if (g_directDraw) g_directDraw->Release();
    g_directDraw = nullptr;
    LeaveCriticalSection(&g_displayLock);
    DestroyWindow(hwnd);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
  g_endAfterMs = static_cast<UINT>(std::atoi(commandLine));
  bool stop = std::strstr(commandLine, "stop") != nullptr;
  bool silence = std::strstr(commandLine, "silence") != nullptr;
  bool flag = std::strstr(commandLine, "flag") != nullptr;
  g_ddraw = std::strstr(commandLine, "ddraw") != nullptr;
  InitializeCriticalSection(&g_displayLock);
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = "Probe";
  RegisterClassA(&windowClass);
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 1, "File");
  AppendMenuA(menu, MF_STRING, 2, "Options");
  HWND window = g_window = CreateWindowExA(0, "Probe", "Probe", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                                           nullptr, menu, instance, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  // "bare": the window alone, no thread, no sound, no display.
  HANDLE thread = nullptr;
  if (std::strstr(commandLine, "bare"))
    PostMessageA(window, WM_APP, 0, 0);
  else
    thread = CreateThread(nullptr, 0, Typist, nullptr, 0, nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (stop || flag) g_stop = 1;
  if (stop) WaitForSingleObject(thread, 1000);
  if (silence) PlaySoundA(nullptr, nullptr, 0);
  return static_cast<int>(message.wParam);
}
