// The stand-in's observation, a test library: tests read here what the
// program asked of the platform (blits, pauses, sound requests and
// releases) in one ordered log, and may run pauses on a virtual clock so
// that a typed text does not cost its real seconds. It watches the
// libraries through their one registration (kernel32/watch.h), and looks
// into their state where tests need it. The shipped program links none of
// it.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include "backend/backend.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace standin::observe {

enum class EventKind {
  kBlit,            // IDirectDrawSurface::BltFast
  kSleep,           // Sleep
  kSound,           // PlaySoundA
  kSurfaceRelease,  // the last reference of a surface went away
  kDirectDrawRelease,
  kZombieCall,  // a method called on a surface or DirectDraw object already destroyed
};

struct Event {
  EventKind kind;
  uint64_t sequence;  // order among all events
  uint64_t clockMs;   // the (virtual or real) clock when the event happened
  DWORD threadId;
  // kBlit
  const void* target = nullptr;
  const void* source = nullptr;
  LONG x = 0, y = 0;
  RECT sourceRect{};
  DWORD flags = 0;  // blit flags, or sound flags
  HRESULT result = 0;
  // kSleep
  DWORD milliseconds = 0;
  // kSound
  std::string soundName;
  HMODULE soundModule = nullptr;
  BOOL soundResult = FALSE;
  // kSurfaceRelease, kDirectDrawRelease, kZombieCall: the object
  const void* object = nullptr;
  std::string method;  // kZombieCall: which method
};

// Starts recording afresh: clears the log and switches recording on.
void Start();
// Stops recording; the log stays readable.
void Stop();
std::vector<Event> Events();
std::vector<Event> EventsOf(EventKind kind);

// With the virtual clock on, Sleep returns at once and advances the clock,
// and a synchronous sound advances it by its playing time.
void UseVirtualClock(bool on);
uint64_t NowMs();

// Called on the calling thread at every event, before it is logged (for
// tests that must act at a chosen moment, such as between two glyphs).
void SetEventHook(std::function<void(const Event&)> hook);

// Released DirectDraw objects and surfaces are kept as zombies while this is
// on, so that a later call on them is logged as kZombieCall instead of
// touching freed memory.
void KeepZombies(bool on);

// The desktop that the headless display reports: size and bits per pixel.
void SetDesktopMode(int width, int height, int bitsPerPixel);

// What top-level window `window` shows: its pixels, 0x00RRGGBB row by row,
// from the backend's window, or the picture composed for it where it has none.
// Taken on the window's own thread, so call it from the window's thread or
// while that thread waits for messages. Empty when the window is gone.
struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
WindowPicture CaptureWindow(HWND window);

// The sound service's decoded length of a file, for tests of timing; 0 when
// it cannot be decoded.
uint32_t SoundLengthMs(const char* fileName);

// Whether another thread waits for the calling thread's message loop: work
// it sent (a SendMessageA, or a backend operation on one of the thread's
// windows) that the loop has not run yet.
bool HasPendingSentWork();

// Whether the sound output's device is open now, and how many times it was
// opened.
bool AudioDeviceOpen();
int AudioDeviceOpenings();

// What the backend's window shows now, 0xFF alpha; empty when it shows
// nothing. The UI thread only.
backend::Image ReadFrame(backend::NativeWindow window);

}  // namespace standin::observe
