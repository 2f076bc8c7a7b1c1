/*
 * Turns blits, releases and calls on zombies into events for the test observer. Each recorder
 * first asks whether recording is on and builds its event only then, so a run without an observer
 * pays for little more than that question. Zombies are objects kept in a process-wide list, from
 * which nothing is ever removed.
 */
#include "ddraw/observation.h"

#include <mutex>
#include <vector>

#include "testing/observe_internal.h"

namespace standin::ddraw {
namespace {

namespace observe = standin::observe;

// Value-initialised, so fields that a recorder does not set are zero or null.
observe::Event MakeEvent(observe::EventKind kind, const void* object) {
  observe::Event e{};
  e.kind = kind;
  e.object = object;
  return e;
}

}  // namespace

void RecordBlit(const void* target, const void* source, DWORD x, DWORD y, const RECT& sourceRect,
                DWORD flags, HRESULT result) {
  if (!observe::internal::Recording()) return;
  // No single object: a blit is identified by its target and source.
  observe::Event e = MakeEvent(observe::EventKind::kBlit, nullptr);
  e.target = target;
  e.source = source;
  e.x = static_cast<LONG>(x);
  e.y = static_cast<LONG>(y);
  e.sourceRect = sourceRect;
  e.flags = flags;
  e.result = result;
  observe::internal::Record(std::move(e));
}

void RecordSurfaceRelease(const void* surface) {
  if (observe::internal::Recording())
    observe::internal::Record(MakeEvent(observe::EventKind::kSurfaceRelease, surface));
}

void RecordDirectDrawRelease(const void* directDraw) {
  if (observe::internal::Recording())
    observe::internal::Record(MakeEvent(observe::EventKind::kDirectDrawRelease, directDraw));
}

HRESULT RecordZombieCall(const void* object, const char* method) {
  if (observe::internal::Recording()) {
    observe::Event e = MakeEvent(observe::EventKind::kZombieCall, object);
    e.method = method;
    observe::internal::Record(std::move(e));
  }
  // Returned whether or not the call was recorded, so the caller can pass it straight on.
  return DDERR_INVALIDOBJECT;
}

bool KeepingZombies() { return observe::internal::KeepingZombies(); }

void KeepZombie(IUnknown* object) {
  // Never freed: a late call on a zombie must find it, even at exit.
  static std::mutex* lock = new std::mutex;
  static auto* zombies = new std::vector<IUnknown*>;
  std::lock_guard<std::mutex> guard(*lock);
  // Stores the bare pointer without taking a reference.
  zombies->push_back(object);
}

}  // namespace standin::ddraw
