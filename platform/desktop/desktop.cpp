#include "desktop/desktop.h"

#include <thread>

#include "backend/backend.h"
#include "kernel32/watch.h"

namespace standin::desktop {
namespace {

// Static initialisation runs on the process's main thread, unless the entry
// names another (in the browser, main() runs in a worker).
std::thread::id g_mainThread = std::this_thread::get_id();

}  // namespace

bool OnUiThread() { return std::this_thread::get_id() == g_mainThread; }

void TakeMainThread() { g_mainThread = std::this_thread::get_id(); }

bool BackendReady() {
  backend::Backend& b = backend::TheBackend();
  if (b.Started()) return true;
  return OnUiThread() && b.Start();
}

DesktopMode CurrentDesktopMode() {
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

}  // namespace standin::desktop
