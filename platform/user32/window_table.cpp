/*
 * Maps handles to windows and works out where their client areas lie on the screen. Windows are
 * shared, so one that a lookup returned stays alive after the lock is released or its entry is
 * removed. The functions ending in Locked expect the caller to hold the lock; calling Find there
 * instead would lock the mutex twice.
 */
#include "user32/window_table.h"

#include <map>

namespace standin::user32 {
namespace {

// Never destroyed: threads may still use them while the process ends.
struct Table {
  std::map<uintptr_t, std::shared_ptr<Window>> windows;
  uintptr_t nextHandle = 0x10020;
};

Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

}  // namespace

std::mutex& Lock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::shared_ptr<Window> FindLocked(HWND hwnd) {
  auto& windows = TheTable().windows;
  auto it = windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == windows.end() ? nullptr : it->second;
}

std::shared_ptr<Window> Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  Guard guard(Lock());
  return FindLocked(hwnd);
}

std::vector<std::shared_ptr<Window>> AllWindowsLocked() {
  std::vector<std::shared_ptr<Window>> all;
  for (auto& [handle, window] : TheTable().windows) all.push_back(window);
  return all;
}

void AddWindowLocked(const std::shared_ptr<Window>& window) {
  TheTable().windows[reinterpret_cast<uintptr_t>(window->handle)] = window;
}

void RemoveWindowLocked(HWND hwnd) { TheTable().windows.erase(reinterpret_cast<uintptr_t>(hwnd)); }

HWND NewHandleLocked() {
  // Small even numbers, never reused, so a stale handle stays invalid and every
  // handle fits the 32 bits a program may keep it in.
  uintptr_t handle = TheTable().nextHandle;
  TheTable().nextHandle += 4;
  return reinterpret_cast<HWND>(handle);
}

std::shared_ptr<Window> TopLevelLocked(HWND hwnd) {
  auto window = FindLocked(hwnd);
  while (window && (window->style & WS_CHILD) && window->parent) {
    auto parent = FindLocked(window->parent);
    // When a parent is missing from the table, the climb ends at the last window found, which may
    // still be a child.
    if (!parent) break;
    window = parent;
  }
  return window;
}

void MarkDirtyLocked(HWND hwnd) {
  if (auto top = TopLevelLocked(hwnd)) top->canvasDirty = true;
}

int MenuBarHeight() { return 19; }

RECT ClientInsetLocked(const Window& window) {
  RECT inset{0, 0, 0, 0};
  if (window.style & WS_CHILD) {
    int border = (window.exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
    if (window.style & WS_BORDER) border += 1;
    inset = {border, border, border, border};
  } else if (window.menu && !window.exclusive) {
    inset.top = MenuBarHeight();
  }
  return inset;
}

POINT ClientOriginLocked(const Window& window) {
  RECT inset = ClientInsetLocked(window);
  POINT origin{window.rect.left + inset.left, window.rect.top + inset.top};
  if ((window.style & WS_CHILD) && window.parent) {
    if (auto parent = FindLocked(window.parent)) {
      // The recursion adds each ancestor's offset. A child at (10, 5) with a 1 pixel border starts
      // at (11, 6); a parent origin of (100, 69) makes that (111, 75).
      POINT parentOrigin = ClientOriginLocked(*parent);
      origin.x += parentOrigin.x;
      origin.y += parentOrigin.y;
    }
  }
  return origin;
}

}  // namespace standin::user32
