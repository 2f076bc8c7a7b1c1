// For the window tests: a window class whose procedure records every message
// it gets before the default processing, and the module's instance.
#pragma once

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace window_test {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

inline std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

inline void ClearLog() {
  std::lock_guard<std::mutex> guard(LogLock());
  Log().clear();
}

// The messages `hwnd` got, of those in `interesting`, in order.
inline std::vector<UINT> MessagesOf(HWND hwnd, std::initializer_list<UINT> interesting) {
  std::lock_guard<std::mutex> guard(LogLock());
  std::vector<UINT> out;
  for (const Seen& seen : Log())
    if (seen.hwnd == hwnd &&
        std::find(interesting.begin(), interesting.end(), seen.message) != interesting.end())
      out.push_back(seen.message);
  return out;
}

// The first time `hwnd` got `message`; false when it never did.
inline bool FirstOf(HWND hwnd, UINT message, Seen* out) {
  std::lock_guard<std::mutex> guard(LogLock());
  for (const Seen& seen : Log())
    if (seen.hwnd == hwnd && seen.message == message) {
      *out = seen;
      return true;
    }
  return false;
}

inline LRESULT CALLBACK RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> guard(LogLock());
    Log().push_back({hwnd, message, wParam, lParam, GetCurrentThreadId()});
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

// "QuorbelRecorder": black background, the module's menu 104, RecorderProc.
inline const char* RecorderClass() {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecorderProc;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(104);
    windowClass.lpszClassName = "QuorbelRecorder";
    return RegisterClassExA(&windowClass) != 0;
  }();
  (void)registered;
  return "QuorbelRecorder";
}

inline HWND NewTopLevel(const char* caption = "Recorder", DWORD style = WS_OVERLAPPEDWINDOW) {
  return CreateWindowExA(0, RecorderClass(), caption, style, 0, 0, 320, 200, nullptr, nullptr,
                         Instance(), nullptr);
}

inline HWND NewChild(HWND parent, int id, DWORD style = WS_CHILD | WS_VISIBLE) {
  return CreateWindowExA(0, RecorderClass(), "", style, 1, 2, 30, 40, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
}

}  // namespace window_test
