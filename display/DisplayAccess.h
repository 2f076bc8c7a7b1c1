// Holds the display thread's use of the full-screen display apart from its
// release on the main thread.
//
// Each step that touches the display's objects holds a DisplayAccess for its
// length and runs only while the access is granted, that is, while the
// release has not begun; the display thread's steps are single calls on
// those objects, made through GuardedDirectDraw and GuardedSurface.
// ReleaseDisplay takes the same lock, so it never overlaps such a step, and
// once it has run no access is granted again. The display thread holds the
// lock only for those calls, never across a pause, a sound, the reading of a
// file or a call that waits for the main window's thread.
#pragma once

class DisplayAccess {
 public:
  DisplayAccess();
  ~DisplayAccess();
  DisplayAccess(const DisplayAccess&) = delete;
  DisplayAccess& operator=(const DisplayAccess&) = delete;

  // True while the display may be used.
  explicit operator bool() const { return granted_; }

 private:
  bool granted_;
};

namespace display_access {

// For OpenDisplay, around taking the display, which is done without the lock
// because it waits for the main window's thread. BeginOpening is false when
// the release has begun already; EndOpening is called with the lock held.
bool BeginOpening();
void EndOpening();

// For ReleaseDisplay: marks the display released, then takes the lock once no
// drawing step runs and the display is not being taken, while the main
// window's messages go on being handled; returns with the lock held.
void BeginRelease();
void EndRelease();
// For the end of the program, however its window was closed: from now on no
// step begins, and when this returns none runs and the display is not being
// taken (the main window's messages are handled meanwhile). Nothing is
// released.
void StopUse();
// Grants the access again, as before any release: for a process that runs
// the program's start more than once (its tests). Only while no thread uses
// the display.
void Reset();
// Whether the release has begun.
bool Released();

// For a use of the display that spans calls (a surface's device context
// from GetDC to ReleaseDC, its memory from Lock to Unlock): TakeAccess
// returns true with the lock held while the display may be used, and
// LeaveAccess gives that lock back.
bool TakeAccess();
void LeaveAccess();

}  // namespace display_access

// Runs `step` (a callable returning bool) while the display may be used;
// false when the release has begun or the step itself said false.
template <typename Step>
bool WithDisplay(Step&& step) {
  DisplayAccess access;
  return access && step();
}
