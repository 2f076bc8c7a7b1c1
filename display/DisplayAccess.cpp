#include "display/DisplayAccess.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace {

std::mutex g_lock;
std::atomic<bool> g_released{false};

}  // namespace

DisplayAccess::DisplayAccess() {
  g_lock.lock();
  granted_ = !g_released;
}

DisplayAccess::~DisplayAccess() { g_lock.unlock(); }

namespace display_access {

void BeginRelease() {
  // A drawing step may need the main window's thread (the platform can send
  // messages to the window from inside DirectDraw), so the main thread must
  // not block in a plain wait: it handles the messages sent to it while it
  // waits for the step to end.
  while (!g_lock.try_lock()) {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(1);
  }
  g_released = true;
}

void EndRelease() { g_lock.unlock(); }

bool Released() { return g_released; }

}  // namespace display_access
