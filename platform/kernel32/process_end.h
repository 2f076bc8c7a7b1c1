// The process's end. On a desktop it ends every thread at once, as the
// platform's does. In the browser a thread is a worker, and the browser ends
// a worker that is still running (blocked in a wait, say) only seconds after
// it was told to; one back in its event loop goes at once. So there the end
// first has the stand-in's threads end themselves: it marks the process as
// ending and wakes every wait of the stand-in; a thread woken by that, or
// entering such a wait afterwards, ends there, holding none of the stand-in's
// locks. A thread busy in the program's own code, without calling the
// stand-in, cannot be ended this way: it is left to the browser.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace standin::kernel {

#ifdef __EMSCRIPTEN__

// Whether the process is ending. Any thread.
bool ProcessEnding();

// Ends the calling thread, which holds none of the stand-in's locks: back to
// its worker's event loop, without running anything of it on the way (as the
// platform ends the threads of a process that ends).
[[noreturn]] void EndThisThread();

// The threads the end waits for (a short while at most): those of the
// stand-in's own making, and the program's main thread. The creator counts
// one before starting it (ThreadNotStarted when that failed); the thread
// itself says it is the one (ThreadBegins), and ThreadEnds at its end, unless
// the process's end ended it first.
void ThreadCreated();
void ThreadNotStarted();
void ThreadBegins();
void ThreadEnds();

// Marks the process as ending and wakes every wait (the page going away:
// the browser's main thread, which waits for nothing, and may wait here a
// few milliseconds for the threads to have gone).
void EndThreads(std::chrono::milliseconds atMost);

// While it lives, the process's end wakes the wait on `changed` (or calls
// `wake`). Made before the wait begins, in the waiting thread.
// It must be gone before the thread ends (EndThisThread runs no destructor).
class EndingWakes {
 public:
  explicit EndingWakes(std::condition_variable& changed);
  explicit EndingWakes(std::function<void()> wake);
  ~EndingWakes();
  EndingWakes(const EndingWakes&) = delete;
  EndingWakes& operator=(const EndingWakes&) = delete;
  void Wake();

 private:
  std::condition_variable* changed_ = nullptr;
  std::function<void()> wake_;
};

#else

// A desktop's end ends every thread with it: none needs to end itself.
constexpr bool ProcessEnding() { return false; }
inline void ThreadCreated() {}
inline void ThreadNotStarted() {}
inline void ThreadBegins() {}
inline void ThreadEnds() {}
class EndingWakes {
 public:
  explicit EndingWakes(std::condition_variable&) {}
  explicit EndingWakes(std::function<void()>) {}
};

#endif

// Ends the calling thread when the process is ending; `lock` (the one its
// wait took) is released first.
template <class Lock>
void EndThisThreadIfEnding(Lock& lock) {
#ifdef __EMSCRIPTEN__
  if (!ProcessEnding()) return;
  if (lock.owns_lock()) lock.unlock();
  EndThisThread();
#else
  (void)lock;
#endif
}

// The same for a thread that holds no lock of its wait.
inline void EndThisThreadIfEnding() {
#ifdef __EMSCRIPTEN__
  if (ProcessEnding()) EndThisThread();
#endif
}

// condition_variable's waits, with the process's end as one more reason to
// wake, which ends the calling thread. Each returns what `ready` says.
template <class Ready>
bool WaitOrEnd(std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Ready ready) {
  {
    EndingWakes wakes(changed);
    changed.wait(lock, [&] { return ready() || ProcessEnding(); });
  }
  EndThisThreadIfEnding(lock);
  return ready();
}

template <class Clock, class Duration, class Ready>
bool WaitUntilOrEnd(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                    const std::chrono::time_point<Clock, Duration>& deadline, Ready ready) {
  {
    EndingWakes wakes(changed);
    changed.wait_until(lock, deadline, [&] { return ready() || ProcessEnding(); });
  }
  EndThisThreadIfEnding(lock);
  return ready();
}

// Ends the process with `code`; on a desktop at once, in the browser once
// the stand-in's other threads have ended themselves (a short while at most:
// one busy in the program's own code is left to the browser).
[[noreturn]] void EndProcess(int code);

}  // namespace standin::kernel
