#include "kernel32/process_end.h"

#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

extern "C" {
// library_web.js: once the calling thread is back in its worker's event
// loop, ends the runtime with `code` on the browser's main thread (which
// terminates the workers).
void standin_web_exit_when_idle(int code);
}
#endif

namespace standin::kernel {

#ifdef __EMSCRIPTEN__
namespace {

// How long the end waits for the threads to end themselves: they do within
// a millisecond or so when they are in a wait of the stand-in; longer, one
// is busy in the program's own code.
constexpr auto kEndWait = std::chrono::milliseconds(250);

std::atomic<bool> g_ending{false};
std::atomic<int> g_running{0};
thread_local bool t_counted = false;

// The waits in progress. Held only to add, remove and wake them, never by a
// thread that ends.
struct Waits {
  std::mutex mutex;
  std::vector<EndingWakes*> list;
};

Waits& TheWaits() {
  static Waits* waits = new Waits;  // never destroyed: threads may wait until the end
  return *waits;
}

void WakeAll() {
  Waits& waits = TheWaits();
  std::lock_guard<std::mutex> lock(waits.mutex);
  for (EndingWakes* wait : waits.list) wait->Wake();
}

void Uncount() {
  if (!t_counted) return;
  t_counted = false;
  --g_running;
}

// Wakes the waits again and again until every counted thread has ended or
// `atMost` has passed: a thread about to wait (its condition looked at,
// the wait not yet begun) misses a wake-up, not the next one.
void WakeUntilEnded(std::chrono::milliseconds atMost) {
  const auto deadline = std::chrono::steady_clock::now() + atMost;
  for (;;) {
    WakeAll();
    if (g_running.load() <= 0 || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

bool ProcessEnding() { return g_ending.load(std::memory_order_acquire); }

void EndThisThread() {
  Uncount();
  emscripten_unwind_to_js_event_loop();
}

void ThreadCreated() { ++g_running; }
void ThreadNotStarted() { --g_running; }
void ThreadBegins() { t_counted = true; }
void ThreadEnds() { Uncount(); }

void EndThreads(std::chrono::milliseconds atMost) {
  g_ending.store(true, std::memory_order_release);
  WakeUntilEnded(atMost);
}

EndingWakes::EndingWakes(std::condition_variable& changed) : changed_(&changed) {
  Waits& waits = TheWaits();
  std::lock_guard<std::mutex> lock(waits.mutex);
  waits.list.push_back(this);
}

EndingWakes::EndingWakes(std::function<void()> wake) : wake_(std::move(wake)) {
  Waits& waits = TheWaits();
  std::lock_guard<std::mutex> lock(waits.mutex);
  waits.list.push_back(this);
}

EndingWakes::~EndingWakes() {
  Waits& waits = TheWaits();
  std::lock_guard<std::mutex> lock(waits.mutex);
  waits.list.erase(std::find(waits.list.begin(), waits.list.end(), this));
}

void EndingWakes::Wake() {
  if (changed_) changed_->notify_all();
  if (wake_) wake_();
}

void EndProcess(int code) {
  // Another thread is ending the process already: this one just ends.
  if (g_ending.exchange(true, std::memory_order_acq_rel)) EndThisThread();
  Uncount();
  WakeUntilEnded(kEndWait);
  std::fflush(nullptr);
  standin_web_exit_when_idle(code);
  EndThisThread();
}

#else

void EndProcess(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

#endif

}  // namespace standin::kernel

#ifdef __EMSCRIPTEN__
// The page going away (library_web.js): the threads end themselves, so that
// the browser can end their workers at once.
extern "C" EMSCRIPTEN_KEEPALIVE void standin_web_page_hidden() {
  standin::kernel::EndThreads(std::chrono::milliseconds(100));
}
#endif
