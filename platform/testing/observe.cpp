#include "testing/observe_internal.h"

#include <atomic>
#include <chrono>
#include <mutex>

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

uint64_t RealMs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

}  // namespace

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

namespace internal {

bool Recording() { return g_recording; }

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
  event.sequence = g_sequence++;
  g_events.push_back(std::move(event));
}

bool VirtualClockOn() { return g_virtualClock; }

void AdvanceClock(uint64_t milliseconds) { g_virtualMs += milliseconds; }

bool KeepingZombies() { return g_keepZombies; }

bool TestDesktopMode(int& width, int& height, int& bitsPerPixel) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_width <= 0) return false;
  width = g_width;
  height = g_height;
  bitsPerPixel = g_bits;
  return true;
}

}  // namespace internal
}  // namespace standin::observe
