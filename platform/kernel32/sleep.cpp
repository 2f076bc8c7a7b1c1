// Sleep and the tick count. Pauses end on the monotonic clock at an absolute
// time, so that a signal or a late wake-up never makes them drift.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "kernel32/process_end.h"
#include "kernel32/watch.h"

namespace standin::kernel {
namespace {

void SleepUntil(std::chrono::steady_clock::time_point end) {
#if defined(__EMSCRIPTEN__)
  // A pause that the process's end cuts short, ending the thread.
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock<std::mutex> lock(mutex);
  WaitUntilOrEnd(never, lock, end, [] { return false; });
#elif defined(__linux__)
  // steady_clock is CLOCK_MONOTONIC here.
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
  timespec when{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) != 0) {
  }
#else
  std::this_thread::sleep_until(end);
#endif
}

}  // namespace
}  // namespace standin::kernel

extern "C" {

void WINAPI Sleep(DWORD dwMilliseconds) {
  standin::kernel::EndThisThreadIfEnding();
  standin::watch::Watcher* watcher = standin::watch::Current();
  if (watcher) watcher->Slept(dwMilliseconds);
  if (dwMilliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) standin::kernel::SleepUntil(std::chrono::steady_clock::now() + std::chrono::hours(24));
  }
  if (watcher && watcher->PassOnOwnClock(dwMilliseconds)) return;
  standin::kernel::SleepUntil(std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(dwMilliseconds));
}

DWORD WINAPI GetTickCount(void) {
  // Milliseconds on the monotonic clock, wrapping after 49.7 days as on the
  // platform.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<DWORD>(ms.count());
}

}  // extern "C"
