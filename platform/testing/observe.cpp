/*
 * Keeps the ordered event log, the virtual clock and the desktop mode that tests use. A single
 * Observer registers itself with the libraries' watch when the library loads; its callbacks build
 * Events and pass them to Record, which stamps and appends them while recording is on. One mutex
 * guards the log, the hook and the desktop mode, while the switches and counters are atomics read
 * without it. Nothing is logged before Start.
 */
#include "testing/observe.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "kernel32/watch.h"

namespace standin::observe {
namespace {

std::mutex g_mutex;
std::vector<Event> g_events;
std::atomic<bool> g_recording{false};
std::atomic<bool> g_virtualClock{false};
std::atomic<bool> g_keepZombies{false};
std::atomic<uint64_t> g_virtualMs{0};
std::atomic<uint64_t> g_sequence{0};
std::function<void(const Event&)> g_hook;
int g_width = 0, g_height = 0, g_bits = 0;

// Counts from its own first call, so the first reading is about 0. The steady clock does not jump
// when the system time is set.
uint64_t RealMs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

// Only the log is cleared. The sequence counter and the virtual clock run on, so a second
// recording does not start at number 0.
void Start() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_events.clear();
  g_recording = true;
}

void Stop() { g_recording = false; }

std::vector<Event> Events() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_events;
}

std::vector<Event> EventsOf(EventKind kind) {
  std::vector<Event> out;
  // Events returns a copy, so moving entries out of it leaves the log whole.
  for (Event& e : Events())
    if (e.kind == kind) out.push_back(std::move(e));
  return out;
}

void UseVirtualClock(bool on) { g_virtualClock = on; }

uint64_t NowMs() { return g_virtualClock ? g_virtualMs.load() : RealMs(); }

void SetEventHook(std::function<void(const Event&)> hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}

void KeepZombies(bool on) { g_keepZombies = on; }

void SetDesktopMode(int width, int height, int bitsPerPixel) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_width = width;
  g_height = height;
  g_bits = bitsPerPixel;
}

namespace {

// The hook is copied under the mutex but called without it, so it may itself call Events or
// SetEventHook, which take the same non-recursive mutex. The clock is read before the hook runs
// and the number given after it, so an event the hook causes on this thread comes first in the
// log.
void Record(Event event) {
  if (!g_recording) return;
  event.clockMs = NowMs();
  event.threadId = GetCurrentThreadId();
  std::function<void(const Event&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = g_hook;
  }
  if (hook) hook(event);
  std::lock_guard<std::mutex> lock(g_mutex);
  // Numbering and appending share one lock, which keeps the log's order equal to the sequence
  // order across threads.
  event.sequence = g_sequence++;
  g_events.push_back(std::move(event));
}

Event MakeEvent(EventKind kind, const void* object) {
  Event e{};
  e.kind = kind;
  e.object = object;
  return e;
}

// What the libraries report, into the log.
class Observer final : public watch::Watcher {
 public:
  void Blit(const void* target, const void* source, LONG x, LONG y, const RECT& sourceRect,
            DWORD flags, HRESULT result) override {
    if (!g_recording) return;
    Event e = MakeEvent(EventKind::kBlit, nullptr);
    e.target = target;
    e.source = source;
    e.x = x;
    e.y = y;
    e.sourceRect = sourceRect;
    e.flags = flags;
    e.result = result;
    Record(std::move(e));
  }
  void SurfaceReleased(const void* surface) override {
    if (g_recording) Record(MakeEvent(EventKind::kSurfaceRelease, surface));
  }
  void DirectDrawReleased(const void* directDraw) override {
    if (g_recording) Record(MakeEvent(EventKind::kDirectDrawRelease, directDraw));
  }
  void ZombieCall(const void* object, const char* method) override {
    if (!g_recording) return;
    Event e = MakeEvent(EventKind::kZombieCall, object);
    e.method = method;
    Record(std::move(e));
  }
  void Slept(DWORD milliseconds) override {
    if (!g_recording) return;
    Event e{};
    e.kind = EventKind::kSleep;
    e.milliseconds = milliseconds;
    Record(std::move(e));
  }
  void Sound(std::string name, HMODULE module, DWORD flags, BOOL result) override {
    if (!g_recording) return;
    Event e{};
    e.kind = EventKind::kSound;
    e.soundName = std::move(name);
    e.soundModule = module;
    e.flags = flags;
    e.soundResult = result;
    Record(std::move(e));
  }
  bool PassOnOwnClock(uint64_t milliseconds) override {
    // False leaves the clock alone. With the virtual clock on, a pause of 50 at time 100 moves it
    // to 150.
    if (!g_virtualClock) return false;
    g_virtualMs += milliseconds;
    return true;
  }
  bool KeepZombies() override { return g_keepZombies; }
  bool DesktopMode(int* width, int* height, int* bitsPerPixel) override {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A width of 0, the starting value, means that no mode was chosen; the caller's variables then
    // stay untouched.
    if (g_width <= 0) return false;
    *width = g_width;
    *height = g_height;
    *bitsPerPixel = g_bits;
    return true;
  }
};

// Registered when the test library is loaded, before any test runs.
const bool g_watching = [] {
  // A function's static keeps the registered pointer valid after this initialiser returns.
  static Observer observer;
  watch::Register(&observer);
  return true;
}();

}  // namespace

}  // namespace standin::observe
