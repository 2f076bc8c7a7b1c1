// The UI thread's events: its own (focus, moves, exposure) and the page's
// input, with a wait that input or a Wake ends.
#include <chrono>

#include "web/web_backend.h"

namespace standin::web {

using backend::Event;

void WebBackend::Queue(const Event& event) { own_.push_back(event); }

void WebBackend::WaitEvents(int timeoutMs) {
  // Window changes are shown together, once the UI thread has made them all.
  if (dirty_) Compose();
  if (!own_.empty()) return;
  std::unique_lock<std::mutex> guard(inputMutex_);
  auto ready = [this] { return woken_ || !input_.empty(); };
  if (timeoutMs < 0) {
    inputArrived_.wait(guard, ready);
  } else {
    inputArrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
  }
  woken_ = false;
}

void WebBackend::Wake() {
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    woken_ = true;
  }
  inputArrived_.notify_one();
}

void WebBackend::TakeEvents(std::vector<Event>* out) {
  std::vector<Event> raw;
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    raw.swap(input_);
  }
  std::vector<Event> own;
  own.swap(own_);
  out->insert(out->end(), own.begin(), own.end());
  for (const Event& e : raw) Route(e, out);
  // Routing may have made events of its own (focus, moves).
  out->insert(out->end(), own_.begin(), own_.end());
  own_.clear();
}

}  // namespace standin::web
