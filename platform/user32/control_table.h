// Each control's own state, kept by window handle from WM_NCCREATE to
// WM_NCDESTROY. Controls of several threads' windows share a table, so its
// lookups are locked; a state itself is used by its window's thread only.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>

namespace standin::user32 {

template <typename State>
class ControlTable {
 public:
  std::shared_ptr<State> Find(HWND hwnd) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = states_.find(hwnd);
    return found == states_.end() ? nullptr : found->second;
  }
  void Add(HWND hwnd, std::shared_ptr<State> state) {
    std::lock_guard<std::mutex> guard(lock_);
    states_[hwnd] = std::move(state);
  }
  void Remove(HWND hwnd) {
    std::shared_ptr<State> gone;  // destroyed after the lock is released
    std::lock_guard<std::mutex> guard(lock_);
    auto found = states_.find(hwnd);
    if (found == states_.end()) return;
    gone = std::move(found->second);
    states_.erase(found);
  }

 private:
  std::mutex lock_;
  std::map<HWND, std::shared_ptr<State>> states_;
};

}  // namespace standin::user32
