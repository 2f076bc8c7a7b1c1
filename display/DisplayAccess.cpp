#include "display/DisplayAccess.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace {

// Recursive: a surface call made while a device context or a lock of a
// surface is held (see GuardedSurface) takes it once more.
std::recursive_mutex g_lock;
std::atomic<bool> g_released{false};
// Guarded by g_lock: the display thread is taking the display (creating the
// DirectDraw object and its exclusive mode) without holding the lock.
bool g_opening = false;

}  // namespace

DisplayAccess::DisplayAccess() {
  g_lock.lock();
  granted_ = !g_released;
}

DisplayAccess::~DisplayAccess() { g_lock.unlock(); }

namespace display_access {

bool BeginOpening() {
  std::lock_guard<std::recursive_mutex> lock(g_lock);
  if (g_released) return false;
  g_opening = true;
  return true;
}

void EndOpening() { g_opening = false; }

void BeginRelease() {
  // No step begins from now on.
  g_released = true;
  // Wait for a drawing step in progress, and for the display thread to come
  // out of taking the display: the process must not end while that thread
  // is inside the platform's start-up of DirectDraw. Those calls need the
  // main window's thread (the platform sends messages to the window from
  // inside DirectDraw), so the main thread must not block in a plain wait:
  // it handles the messages sent to it while it waits.
  while (true) {
    if (g_lock.try_lock()) {
      if (!g_opening) return;
      g_lock.unlock();
    }
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
    Sleep(1);
  }
}

void EndRelease() { g_lock.unlock(); }

void StopUse() {
  BeginRelease();
  EndRelease();
}

void Reset() {
  std::lock_guard lock(g_lock);
  g_opening = false;
  g_released = false;
}

bool Released() { return g_released; }

bool TakeAccess() {
  g_lock.lock();
  if (!g_released) return true;
  g_lock.unlock();
  return false;
}

void LeaveAccess() { g_lock.unlock(); }

}  // namespace display_access
