/*
 * Passes blits, releases and calls on released objects to the current watcher, if there is one,
 * and holds for good the objects that a surface's destruction hands over instead of deleting.
 */
#include "ddraw/reports.h"

#include <mutex>
#include <vector>

#include "kernel32/watch.h"

namespace standin::ddraw {

void RecordBlit(const void* target, const void* source, DWORD x, DWORD y, const RECT& sourceRect,
                DWORD flags, HRESULT result) {
  if (watch::Watcher* watcher = watch::Current())
    watcher->Blit(target, source, static_cast<LONG>(x), static_cast<LONG>(y), sourceRect, flags,
                  result);
}

void RecordSurfaceRelease(const void* surface) {
  if (watch::Watcher* watcher = watch::Current()) watcher->SurfaceReleased(surface);
}

void RecordDirectDrawRelease(const void* directDraw) {
  if (watch::Watcher* watcher = watch::Current()) watcher->DirectDrawReleased(directDraw);
}

HRESULT RecordZombieCall(const void* object, const char* method) {
  if (watch::Watcher* watcher = watch::Current()) watcher->ZombieCall(object, method);
  // The result is the same with or without a watcher; only the log depends on one.
  return DDERR_INVALIDOBJECT;
}

bool KeepingZombies() {
  watch::Watcher* watcher = watch::Current();
  // Without a watcher the answer is no, and released surfaces are deleted.
  return watcher && watcher->KeepZombies();
}

void KeepZombie(IUnknown* object) {
  // Never freed: a late call on a zombie must find it, even at exit.
  static std::mutex* lock = new std::mutex;
  static auto* zombies = new std::vector<IUnknown*>;
  std::lock_guard<std::mutex> guard(*lock);
  zombies->push_back(object);
}

}  // namespace standin::ddraw
