// Where a test library watches what the program asks of the platform (its
// blits, pauses, sounds and releases) and may run pauses on a clock of its
// own. The libraries report here; a shipped program registers no watcher, so
// each report costs one look at a null pointer.
#pragma once

#include <windows.h>

#include <string>

namespace standin::watch {

class Watcher {
 public:
  virtual void Blit(const void* target, const void* source, LONG x, LONG y, const RECT& sourceRect,
                    DWORD flags, HRESULT result) = 0;
  virtual void SurfaceReleased(const void* surface) = 0;
  virtual void DirectDrawReleased(const void* directDraw) = 0;
  // A method called on an object already released (kept, see KeepZombies).
  virtual void ZombieCall(const void* object, const char* method) = 0;
  virtual void Slept(DWORD milliseconds) = 0;
  virtual void Sound(std::string name, HMODULE module, DWORD flags, BOOL result) = 0;
  // True when the watcher's own clock takes a pause of `milliseconds` (it
  // then passes at once).
  virtual bool PassOnOwnClock(uint64_t milliseconds) = 0;
  // Whether released DirectDraw objects are to be kept, never freed.
  virtual bool KeepZombies() = 0;
  // The desktop's mode the watcher chose; false for the real one.
  virtual bool DesktopMode(int* width, int* height, int* bitsPerPixel) = 0;

 protected:
  ~Watcher() = default;
};

// The test library registers itself, once, before it is used.
void Register(Watcher* watcher);
// The registered watcher; null in the program.
Watcher* Current();

}  // namespace standin::watch
