/*
 * Answers which mode the program sees and whether exclusive mode fills the output or a window. A
 * watcher's mode comes first, then the held one, then one worked out from the backend's output.
 * The window choice, its size and the held mode share one Target behind one lock, which is not
 * held while the backend is asked. Options and toggles only change that Target; they do not
 * themselves move anything on screen.
 */
#include "desktop/desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "backend/backend.h"
#include "kernel32/watch.h"

namespace standin::desktop {
namespace {

// Static initialisation runs on the process's main thread, unless the entry
// names another (in the browser, main() runs in a worker).
std::thread::id g_mainThread = std::this_thread::get_id();

struct Target {
  std::mutex lock;
  bool windowed = false;
  int width = 0, height = 0;  // asked for; 0: the default
  std::optional<DesktopMode> held;
};

// Allocated and never destroyed, so threads still running while the process ends find the lock
// intact.
Target& TheTarget() {
  static Target* target = new Target;
  return *target;
}

}  // namespace

bool OnUiThread() { return std::this_thread::get_id() == g_mainThread; }

void TakeMainThread() { g_mainThread = std::this_thread::get_id(); }

bool BackendReady() {
  backend::Backend& b = backend::TheBackend();
  if (b.Started()) return true;
  // Off the UI thread this never starts the backend, only reports false; a start that failed is
  // tried again at the next call.
  return OnUiThread() && b.Start();
}

int ProcessEndCode(int programCode) {
  backend::Backend& b = backend::TheBackend();
  return programCode == 0 && b.Started() && b.ClosedForFailure() ? 1 : programCode;
}

DesktopMode OutputMode() {
  DesktopMode mode{640, 480, 32};
  if (watch::Watcher* watcher = watch::Current())
    if (watcher->DesktopMode(&mode.width, &mode.height, &mode.bitsPerPixel)) return mode;
  if (!BackendReady()) return mode;
  if (auto desktop = backend::TheBackend().DesktopMode()) {
    mode.width = desktop->width;
    mode.height = desktop->height;
    mode.bitsPerPixel = desktop->bitsPerPixel;
  }
  return mode;
}

DesktopMode CurrentDesktopMode() {
  if (watch::Watcher* watcher = watch::Current()) {
    DesktopMode mode{640, 480, 32};
    if (watcher->DesktopMode(&mode.width, &mode.height, &mode.bitsPerPixel)) return mode;
  }
  Target& target = TheTarget();
  bool windowed;
  {
    // The lock ends with this block because WindowedMode takes it again, and a std::mutex cannot
    // be locked twice by one thread.
    std::lock_guard<std::mutex> guard(target.lock);
    if (target.held) return *target.held;
    windowed = target.windowed;
  }
  const DesktopMode output = OutputMode();
  // A backend without desktop windows (the browser's page) shows exclusive
  // mode on its one screen whatever was asked.
  if (!windowed || !BackendReady() || !backend::TheBackend().ShowsWindowed()) return output;
  return WindowedMode(output);
}

void ShowExclusiveInWindow(bool windowed, int width, int height) {
  Target& target = TheTarget();
  std::lock_guard<std::mutex> guard(target.lock);
  target.windowed = windowed;
  target.width = width;
  target.height = height;
}

bool ExclusiveInWindow() {
  Target& target = TheTarget();
  std::lock_guard<std::mutex> guard(target.lock);
  return target.windowed;
}

// Keeps the size chosen earlier, so switching back to the window restores it.
void ToggleExclusiveTarget() {
  Target& target = TheTarget();
  std::lock_guard<std::mutex> guard(target.lock);
  target.windowed = !target.windowed;
}

DesktopMode WindowedMode(const DesktopMode& output) {
  Target& target = TheTarget();
  {
    std::lock_guard<std::mutex> guard(target.lock);
    if (target.width > 0 && target.height > 0)
      return DesktopMode{target.width, target.height, output.bitsPerPixel};
  }
  // Steps of 4 x 3 pixels, so that the aspect is exactly 4:3.
  int step = std::min(output.width * 4 / 5 / 4, output.height * 4 / 5 / 3);
  if (step < 1) step = 1;
  return DesktopMode{4 * step, 3 * step, output.bitsPerPixel};
}

void HoldDesktopMode(const DesktopMode& mode) {
  Target& target = TheTarget();
  std::lock_guard<std::mutex> guard(target.lock);
  // The first mode held wins; later calls change nothing.
  if (!target.held) target.held = mode;
}

bool TakeWindowOption(const char* arg, bool* bad) {
  constexpr const char kOption[] = "--window";
  const size_t length = sizeof kOption - 1;
  if (!arg || std::strncmp(arg, kOption, length) != 0) return false;
  if (arg[length] == '\0') {
    ShowExclusiveInWindow(true);
    return true;
  }
  // Something longer, such as --windowed, is not this option and is left to the program.
  if (arg[length] != '=') return false;
  int width = 0, height = 0;
  char end = 0;
  // The trailing %c catches leftovers: 800x600 converts two items, 800x600a three, and is refused.
  // A refusal leaves the target as it was.
  if (std::sscanf(arg + length + 1, "%dx%d%c", &width, &height, &end) != 2 || width < 1 ||
      height < 1 || width > 16384 || height > 16384) {
    *bad = true;
    return true;
  }
  ShowExclusiveInWindow(true, width, height);
  return true;
}

}  // namespace standin::desktop
