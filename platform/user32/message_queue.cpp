#include "user32/message_queue.h"

#include <SDL_surface.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "user32/accessible.h"
#include "user32/input.h"
#include "user32/native_events.h"
#include "user32/painting.h"
#include "user32/screen_hooks.h"

namespace standin::user32 {

void QueueWake::notify_all() {
  changed_.notify_all();
  if (backend_) backend::TheBackend().Wake();
}

namespace {

std::weak_ptr<ThreadQueue>& UiQueueLocked() {
  static auto* queue = new std::weak_ptr<ThreadQueue>;
  return *queue;
}

// A thread's end: its windows go with it (without messages: there is no
// thread left to receive them), and whoever waits for it is let go.
void ThreadEnded(const std::shared_ptr<ThreadQueue>& queue) {
  std::vector<SDL_Surface*> canvases;
  {
    Guard guard(Lock());
    queue->alive = false;
    FailSentWorkLocked(*queue);
    for (auto& window : AllWindowsLocked()) {
      if (window->queue != queue) continue;
      RemoveWindowLocked(window->handle);
      // Only the owner thread draws on a canvas, and it has ended.
      if (window->canvas) canvases.push_back(window->canvas);
      window->canvas = nullptr;
    }
  }
  for (SDL_Surface* canvas : canvases) SDL_FreeSurface(canvas);
}

struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (queue) ThreadEnded(queue);
  }
};
thread_local QueueHolder t_holder;

DWORD NowMs() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

bool IsInLocked(HWND hwnd, HWND filter) {
  for (auto window = FindLocked(hwnd); window; window = FindLocked(window->parent)) {
    if (window->handle == filter) return true;
    if (!(window->style & WS_CHILD)) break;
  }
  return false;
}

bool MatchesLocked(const MSG& msg, HWND filter, UINT first, UINT last) {
  if (filter && !IsInLocked(msg.hwnd, filter)) return false;
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

// A key goes to the focus window; without one, to the active window as a
// system key, as do keys pressed with Alt, and F10.
void AimKeyLocked(ThreadQueue& queue, QueuedMessage& queued) {
  if (!queued.keyboard) return;
  MSG& msg = queued.msg;
  HWND target = queue.focus && FindLocked(queue.focus) ? queue.focus : nullptr;
  bool system = !target || queued.altHeld || msg.wParam == VK_F10;
  if (!target && queue.active && FindLocked(queue.active)) target = queue.active;
  if (target) msg.hwnd = target;
  bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  msg.message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  queued.keyboard = false;
}

void UpdateKeyStateLocked(ThreadQueue& queue, const QueuedMessage& queued) {
  const MSG& msg = queued.msg;
  BYTE vk = static_cast<BYTE>(msg.wParam);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!(queue.keyState[vk] & 0x80)) queue.keyState[vk] ^= 0x01;  // toggles on each press
      queue.keyState[vk] |= 0x80;
      queue.lastKey = queued;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      queue.keyState[vk] &= ~0x80;
      queue.lastKey = queued;
      break;
    case WM_LBUTTONDOWN:
      queue.keyState[0x01] |= 0x80;
      break;
    case WM_LBUTTONUP:
      queue.keyState[0x01] &= ~0x80;
      break;
    default:
      break;
  }
}

QueuedMessage MakeMessageLocked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  QueuedMessage queued;
  queued.msg.hwnd = hwnd;
  queued.msg.message = message;
  queued.msg.wParam = wParam;
  queued.msg.lParam = lParam;
  queued.msg.time = NowMs();
  queued.msg.pt = CursorLocked();
  return queued;
}

}  // namespace

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_holder.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->uiThread = OnUiThread();
    if (queue->uiThread) {
      Guard guard(Lock());
      UiQueueLocked() = queue;
      queue->wake.WakeBackendToo();
    }
    t_holder.queue = queue;
  }
  return t_holder.queue;
}

bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto self = CurrentQueue();
  Guard guard(Lock());
  std::shared_ptr<ThreadQueue> queue = self;
  if (hwnd) {
    auto window = FindLocked(hwnd);
    if (!window) {
      guard.unlock();
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    queue = window->queue;
  }
  if (!queue->alive) return false;
  queue->posted.push_back(MakeMessageLocked(hwnd, message, wParam, lParam));
  queue->wake.notify_all();
  return true;
}

void PostHardware(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Guard guard(Lock());
  auto window = FindLocked(hwnd);
  if (!window) return;
  auto& posted = window->queue->input;
  // Mouse moves are merged, as the platform does, so a busy mouse cannot
  // flood the queue.
  if (message == WM_MOUSEMOVE && !posted.empty() && posted.back().hardware &&
      posted.back().msg.message == WM_MOUSEMOVE && posted.back().msg.hwnd == hwnd) {
    posted.back().msg.lParam = lParam;
    posted.back().msg.wParam = wParam;
    return;
  }
  QueuedMessage queued = MakeMessageLocked(hwnd, message, wParam, lParam);
  queued.hardware = true;
  posted.push_back(std::move(queued));
  window->queue->wake.notify_all();
}

void PostKey(HWND top, UINT vk, bool down, LPARAM lParam, bool altHeld, std::string text) {
  Guard guard(Lock());
  auto window = FindLocked(top);
  // A key for a window that has gone still counts for the keyboard's state
  // (the release of a key that closed it, say): it goes to the UI thread.
  std::shared_ptr<ThreadQueue> queue = window ? window->queue : UiQueueLocked().lock();
  if (!queue) return;
  QueuedMessage queued = MakeMessageLocked(top, down ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
  queued.hardware = true;
  queued.keyboard = true;
  queued.altHeld = altHeld;
  queued.text = std::move(text);
  queue->input.push_back(std::move(queued));
  queue->wake.notify_all();
}

void WakeUiThread() {
  Guard guard(Lock());
  if (auto queue = UiQueueLocked().lock()) queue->wake.notify_all();
}

namespace {

enum class Taken { kNone, kMessage, kQuit };

// Takes (or, without `remove`, copies) the next message: sent work first,
// then posted messages and input, then WM_QUIT, then WM_PAINT. The UI
// thread takes the backend's events in first.
Taken TakeLocked(ThreadQueue& queue, Guard& guard, MSG* out, HWND filter, UINT first, UINT last,
                 bool remove) {
  for (;;) {
    if (!queue.sent.empty()) {
      RunOneSentTaskLocked(queue, guard);
      continue;
    }
    if (queue.uiThread) {
      guard.unlock();
      PumpBackendEvents();
      guard.lock();
      if (!queue.sent.empty()) continue;
    }
    break;
  }
  for (auto* messages : {&queue.posted, &queue.input}) {
    for (auto it = messages->begin(); it != messages->end();) {
      if (it->keyboard) {
        AimKeyLocked(queue, *it);
        if (!FindLocked(it->msg.hwnd)) {
          // No window to take it: only the keyboard's state changes.
          UpdateKeyStateLocked(queue, *it);
          it = messages->erase(it);
          continue;
        }
      }
      if (!MatchesLocked(it->msg, filter, first, last)) {
        ++it;
        continue;
      }
      *out = it->msg;
      if (!remove) return Taken::kMessage;
      QueuedMessage queued = std::move(*it);
      messages->erase(it);
      if (queued.hardware) {
        UpdateKeyStateLocked(queue, queued);
        guard.unlock();
        MouseActivate(queued.msg);
        guard.lock();
      }
      return Taken::kMessage;
    }
  }
  if (queue.quitPosted) {
    *out = MSG{};
    out->message = WM_QUIT;
    out->wParam = static_cast<WPARAM>(queue.quitCode);
    out->time = NowMs();
    if (remove) {
      queue.quitPosted = false;
      // The loop is left: whoever waits for this thread is let go.
      queue.outOfLoop = true;
      FailSentWorkLocked(queue);
    }
    return Taken::kQuit;
  }
  for (auto& window : AllWindowsLocked()) {
    if (window->queue.get() != &queue || !window->needsPaint || !(window->style & WS_VISIBLE))
      continue;
    if (filter && !IsInLocked(window->handle, filter)) continue;
    if (!(first == 0 && last == 0) && (WM_PAINT < first || WM_PAINT > last)) continue;
    *out = MakeMessageLocked(window->handle, WM_PAINT, 0, 0).msg;
    return Taken::kMessage;
  }
  return Taken::kNone;
}

}  // namespace

bool NextMessage(MSG* out, HWND filter, UINT first, UINT last) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  queue->outOfLoop = false;
  for (;;) {
    Taken taken = TakeLocked(*queue, guard, out, filter, first, last, true);
    if (taken != Taken::kNone) return taken == Taken::kMessage;
    // Idle: show what changed, then sleep until something arrives. The UI
    // thread also wakes for the backend's events and to present within one
    // frame.
    guard.unlock();
    ComposeDirtyWindows(queue);
    if (queue->uiThread) DescribeDialogs();
    int presentInMs = queue->uiThread ? PresentScreenIfDue() : -1;
    guard.lock();
    if (!queue->sent.empty() || !queue->posted.empty() || !queue->input.empty() ||
        queue->quitPosted)
      continue;
    if (queue->uiThread && backend::TheBackend().Started()) {
      // Asleep in the backend until it has events, another thread wakes the
      // queue (which wakes the backend too), or a present is due.
      guard.unlock();
      kernel::EndThisThreadIfEnding();
      {
        // The process's end wakes it as input does.
        kernel::EndingWakes wakes([] { backend::TheBackend().Wake(); });
        backend::TheBackend().WaitEvents(presentInMs);
      }
      kernel::EndThisThreadIfEnding();
      guard.lock();
    } else if (presentInMs >= 0) {
      queue->wake.wait_for(guard, std::chrono::milliseconds(presentInMs));
    } else {
      queue->wake.wait(guard);
    }
  }
}

bool PeekNextMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  auto queue = CurrentQueue();
  Guard guard(Lock());
  queue->outOfLoop = false;  // a thread that peeks serves its queue again
  Taken taken = TakeLocked(*queue, guard, out, filter, first, last, remove);
  if (taken == Taken::kNone) {
    // A thread that polls instead of waiting still shows what changed.
    guard.unlock();
    ComposeDirtyWindows(queue);
    if (queue->uiThread) PresentScreenIfDue();
  }
  return taken != Taken::kNone;
}

}  // namespace standin::user32
