/*
 * Passes the window manager's screen calls on to one registered table of function pointers.
 */
#include "user32/screen_hooks.h"

#include <atomic>

#include "backend/backend.h"
#include "desktop/desktop.h"

namespace standin::user32 {
namespace {

// Holds only the pointer, so the table must outlive every call made through it.
std::atomic<const ScreenHooks*> g_hooks{nullptr};

}  // namespace

void SetScreenHooks(const ScreenHooks* hooks) { g_hooks = hooks; }

int PresentScreenIfDue() {
  const ScreenHooks* hooks = g_hooks;
  return hooks ? hooks->presentIfDue() : -1;
}

void ScreenExposed() {
  if (const ScreenHooks* hooks = g_hooks) hooks->exposed();
}

void ScreenWindowDestroyed(HWND window) {
  if (const ScreenHooks* hooks = g_hooks) hooks->windowDestroyed(window);
}

bool SwitchScreenTarget() {
  if (!backend::TheBackend().ShowsWindowed()) return false;
  desktop::ToggleExclusiveTarget();
  // Runs after the toggle, so the hook finds the new target already set.
  if (const ScreenHooks* hooks = g_hooks) hooks->targetChanged();
  return true;
}

}  // namespace standin::user32
