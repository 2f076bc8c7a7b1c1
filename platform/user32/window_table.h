// The window manager's state: classes, windows and each thread's message
// queue, all guarded by one lock.
//
// One lock keeps the cross-thread rules simple: it is held only for short
// reads and writes of this state, never while a window procedure, a dialog
// procedure, SDL or another library runs, so no thread can ever wait for it
// while holding something else that the lock holder wants.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "kernel32/process_end.h"

struct SDL_Surface;

namespace standin::user32 {

std::mutex& Lock();
using Guard = std::unique_lock<std::mutex>;

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menuName = nullptr;  // a number, or points into menuNameText
  std::string menuNameText;
  bool system = false;  // found whatever instance a window is created with
};

struct DialogState;
struct ThreadQueue;

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<const WindowClass> windowClass;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // the parent of a child window
  HWND owner = nullptr;   // the owner of a top-level window
  UINT_PTR id = 0;        // child windows
  HMENU menu = nullptr;   // top-level windows
  RECT rect{};            // screen coordinates; for a child, its parent's client coordinates
  std::string text;
  LONG_PTR userData = 0;
  std::vector<uint8_t> extraBytes;
  std::shared_ptr<ThreadQueue> queue;  // the thread that owns the window
  std::vector<HWND> children;          // in creation order
  bool needsPaint = false;
  bool destroying = false;
  bool sizeSent = false;  // WM_SIZE and WM_MOVE go out when first shown

  // Top-level windows: what the window shows, and the backend's window
  // showing it.
  SDL_Surface* canvas = nullptr;
  backend::NativeWindow native = 0;
  bool canvasDirty = true;
  std::shared_ptr<DialogState> dialog;

  // Exclusive full screen: what to put back afterwards.
  bool exclusive = false;
  RECT savedRect{};
  DWORD savedStyle = 0;
  DWORD savedExStyle = 0;
};

// A message in a queue; `hardware` ones came from the keyboard or mouse.
struct QueuedMessage {
  MSG msg{};
  bool hardware = false;
  // A key: it goes to the window that has the focus when it is taken out of
  // the queue, as on the platform, so that a click before it moves it along.
  bool keyboard = false;
  bool altHeld = false;
  std::string text;  // the characters the key produced, as the desktop typed them
};

// Work that a thread asked another thread's message loop to carry out:
// SendMessageA across threads, or a backend operation on a window.
struct SentTask {
  HWND target = nullptr;  // the window it is for; null for none
  std::function<LRESULT()> work;
  LRESULT result = 0;
  enum class State { kPending, kRunning, kDone, kFailed } state = State::kPending;
  std::shared_ptr<ThreadQueue> sender;  // null: nobody waits
};

// Wakes a thread that waits for its queue (always notified with Lock()
// held). The UI thread sleeps in the backend's wait instead, for the
// backend's events at the same time, so its queue wakes the backend.
class QueueWake {
 public:
  QueueWake() = default;
  QueueWake(const QueueWake&) = delete;
  QueueWake& operator=(const QueueWake&) = delete;

  void notify_all();
  // The process's end wakes these waits too, and ends the waiting thread.
  void wait(Guard& guard) {
    kernel::EndThisThreadIfEnding(guard);
    {
      kernel::EndingWakes wakes(changed_);
      changed_.wait(guard);
    }
    kernel::EndThisThreadIfEnding(guard);
  }
  template <typename Rep, typename Period>
  void wait_for(Guard& guard, const std::chrono::duration<Rep, Period>& time) {
    kernel::EndThisThreadIfEnding(guard);
    {
      kernel::EndingWakes wakes(changed_);
      changed_.wait_for(guard, time);
    }
    kernel::EndThisThreadIfEnding(guard);
  }
  // From now on each notify_all also wakes the backend's wait.
  void WakeBackendToo() { backend_ = true; }

 private:
  std::condition_variable changed_;
  bool backend_ = false;
};

struct ThreadQueue {
  QueueWake wake;
  // Posted messages come before the keyboard's and the mouse's, as on the
  // platform: the characters a key press posts come before the next key.
  std::deque<QueuedMessage> posted;
  std::deque<QueuedMessage> input;
  std::deque<std::shared_ptr<SentTask>> sent;
  bool quitPosted = false;
  int quitCode = 0;
  bool alive = true;
  bool outOfLoop = false;  // took WM_QUIT and has not asked for messages since
  bool uiThread = false;   // the thread that runs the backend's windows and events
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keyState[256] = {};
  QueuedMessage lastKey;  // the last keyboard message taken, for TranslateMessage
};

// The calling thread's queue (made on first use; ended with the thread).
std::shared_ptr<ThreadQueue> CurrentQueue();

// Lookups; call with the lock held.
std::shared_ptr<Window> FindLocked(HWND hwnd);
std::vector<std::shared_ptr<Window>> AllWindowsLocked();
void AddWindowLocked(const std::shared_ptr<Window>& window);
void RemoveWindowLocked(HWND hwnd);
HWND NewHandleLocked();
// The top-level window that `hwnd` is in (itself when top-level).
std::shared_ptr<Window> TopLevelLocked(HWND hwnd);

// Same as FindLocked, taking the lock.
std::shared_ptr<Window> Find(HWND hwnd);

// Calls the window procedure of `hwnd` on the calling thread.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Marks the top-level window that holds `hwnd` for composing and showing.
void MarkDirtyLocked(HWND hwnd);

// The client area's place in the window's rectangle (top-level windows keep
// a strip for their menu bar; children lose their border).
RECT ClientInsetLocked(const Window& window);
// The client area's origin in screen coordinates.
POINT ClientOriginLocked(const Window& window);

int MenuBarHeight();

}  // namespace standin::user32
