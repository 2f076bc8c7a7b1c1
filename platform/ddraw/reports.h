// What DirectDraw reports to a watcher (kernel32/watch.h), and where
// released objects are kept when tests ask for zombies.
#pragma once

#include <ddraw.h>

namespace standin::ddraw {

void RecordBlit(const void* target, const void* source, DWORD x, DWORD y, const RECT& sourceRect,
                DWORD flags, HRESULT result);
void RecordSurfaceRelease(const void* surface);
void RecordDirectDrawRelease(const void* directDraw);
// Logs a call on a released object; the call's result is this.
HRESULT RecordZombieCall(const void* object, const char* method);

// True when released objects are to be kept (they are then never freed);
// KeepZombie takes one.
bool KeepingZombies();
void KeepZombie(IUnknown* object);

}  // namespace standin::ddraw
