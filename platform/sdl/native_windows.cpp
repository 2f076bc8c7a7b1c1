/*
 * Keeps one process-wide map from SDL window ids to window handles, plus the id that last took the
 * keyboard. Every function holds the same lock while it uses them.
 */
#include "sdl/native_windows.h"

#include <SDL.h>

#include <map>
#include <mutex>

namespace standin::sdl {
namespace {

struct Natives {
  std::mutex lock;
  std::map<Uint32, HWND> windows;
  Uint32 active = 0;
};

// Never destroyed, so calls made during static destruction still find a live mutex and map.
Natives& TheNatives() {
  static Natives* natives = new Natives;
  return *natives;
}

}  // namespace

void RememberNativeWindow(SDL_Window* native, HWND hwnd) {
  Natives& n = TheNatives();
  std::lock_guard<std::mutex> guard(n.lock);
  n.windows[SDL_GetWindowID(native)] = hwnd;
}

void ForgetNativeWindow(SDL_Window* native) {
  Natives& n = TheNatives();
  std::lock_guard<std::mutex> guard(n.lock);
  // SDL reads the id from the window itself, so this has to run before the SDL window is
  // destroyed.
  Uint32 id = SDL_GetWindowID(native);
  n.windows.erase(id);
  if (n.active == id) n.active = 0;
}

HWND WindowOfNative(unsigned windowId) {
  Natives& n = TheNatives();
  std::lock_guard<std::mutex> guard(n.lock);
  auto it = n.windows.find(windowId);
  return it == n.windows.end() ? nullptr : it->second;
}

void NoteActiveNativeWindow(SDL_Window* native) {
  Natives& n = TheNatives();
  std::lock_guard<std::mutex> guard(n.lock);
  n.active = SDL_GetWindowID(native);
}

HWND ActiveNativeWindow() {
  Natives& n = TheNatives();
  std::lock_guard<std::mutex> guard(n.lock);
  auto it = n.windows.find(n.active);
  return it == n.windows.end() ? nullptr : it->second;
}

}  // namespace standin::sdl
