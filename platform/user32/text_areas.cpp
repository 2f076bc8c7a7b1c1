/*
 * Keeps a process-wide table of edit boxes, each with its top-level window, focus, caret and
 * composition text. The Note and Forget functions change an entry under AreasLock and release it.
 * Focus, caret and removal changes then go through Publish, which rebuilds the whole list for that
 * top-level window and hands it to the backend. Composition text stays here: its change marks the
 * box dirty, and CompositionOf reads it back. Callers must not hold Lock(), which these paths take
 * themselves.
 */
#include "user32/text_areas.h"

#include <map>
#include <mutex>
#include <vector>

#include "backend/backend.h"
#include "user32/message_queue.h"
#include "user32/window_table.h"

namespace standin::user32 {
namespace {

struct Area {
  HWND top = nullptr;
  bool focused = false;
  RECT caret{};             // in the box's client coordinates; empty: none in view
  std::string composition;  // an input method's, while the box has the focus
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::mutex& AreasLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: any thread may call
  return *lock;
}
std::map<HWND, Area>& Areas() {
  static auto* areas = new std::map<HWND, Area>;
  return *areas;
}

backend::NativeWindow NativeOf(HWND top) {
  Guard guard(Lock());
  auto window = FindLocked(top);
  return window ? window->native : 0;
}

HWND TopOf(HWND hwnd) {
  Guard guard(Lock());
  auto window = TopLevelLocked(hwnd);
  return window ? window->handle : nullptr;
}

// The backend is told on the UI thread only, which owns the native windows.
void Publish(HWND top) {
  // A change made on another thread stays in the table and reaches the backend with the next
  // Publish for this window on the UI thread.
  if (!top || !OnUiThread()) return;
  backend::NativeWindow native = NativeOf(top);
  if (!native) return;
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  std::vector<backend::TextArea> areas;
  {
    std::lock_guard<std::mutex> guard(AreasLock());
    for (const auto& [edit, area] : Areas()) {
      if (area.top != top) continue;
      RECT r;
      if (!GetWindowRect(edit, &r)) continue;
      // Screen coordinates become relative to the top-level client area: with its origin at (100,
      // 80), a box at (110, 120) goes out as (10, 40).
      backend::TextArea out{r.left - origin.x, r.top - origin.y, r.right - r.left, r.bottom - r.top,
                            area.focused};
      if (area.focused && area.caret.bottom > area.caret.top) {
        POINT caret{area.caret.left, area.caret.top};
        ClientToScreen(edit, &caret);
        out.caretX = caret.x - origin.x;
        out.caretY = caret.y - origin.y;
        out.caretHeight = area.caret.bottom - area.caret.top;
      }
      areas.push_back(out);
    }
  }
  backend::TheBackend().SetTextAreas(native, areas);
}

}  // namespace

void NoteTextArea(HWND edit, bool focused) {
  HWND top = TopOf(edit);
  if (!top) return;
  {
    std::lock_guard<std::mutex> guard(AreasLock());
    Area& area = Areas()[edit];
    area.top = top;
    area.focused = focused;
    // Clearing the caret also makes NoteCaret publish again after focus returns, even at the old
    // position, since SameRect then compares with an empty rectangle.
    if (!focused) {
      area.caret = RECT{};
      area.composition.clear();
    }
  }
  Publish(top);
}

void NoteCaret(HWND edit, const RECT& caret) {
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> guard(AreasLock());
    auto found = Areas().find(edit);
    if (found == Areas().end() || !found->second.focused) return;
    if (SameRect(found->second.caret, caret)) return;
    found->second.caret = caret;
    top = found->second.top;
  }
  Publish(top);
}

void ForgetTextArea(HWND edit) {
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> guard(AreasLock());
    auto found = Areas().find(edit);
    if (found == Areas().end()) return;
    // Read before the erase, since Publish still needs the window to send the list without this
    // box.
    top = found->second.top;
    Areas().erase(found);
  }
  Publish(top);
}

void NoteComposition(HWND top, const std::string& text) {
  HWND edit = nullptr;
  {
    std::lock_guard<std::mutex> guard(AreasLock());
    for (auto& [hwnd, area] : Areas()) {
      if (area.top != top || !area.focused || area.composition == text) continue;
      area.composition = text;
      edit = hwnd;
    }
  }
  if (!edit) return;
  // Taken only after AreasLock is released; the box may have gone in between, hence the lookup
  // before waking its thread.
  Guard guard(Lock());
  MarkDirtyLocked(edit);
  if (auto window = FindLocked(edit)) window->queue->wake.notify_all();
}

std::string CompositionOf(HWND edit) {
  std::lock_guard<std::mutex> guard(AreasLock());
  auto found = Areas().find(edit);
  return found == Areas().end() ? std::string() : found->second.composition;
}

}  // namespace standin::user32
