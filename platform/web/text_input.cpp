// Text input in the browser: the boxes where text is typed, in screen
// pixels, told to the page (library_web.js), which keeps an editable element
// focused while one has the keyboard focus and brings up a phone's keyboard
// on a tap there; what input methods, soft keyboards and dictation deliver
// to that element comes back as text and keys.
#include <emscripten.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "web/web_backend.h"

extern "C" {
// library_web.js, carried out on the browser's main thread; it frees
// `areas` (count records of x, y, width, height, focused).
void standin_web_text_areas(int* areas, int count);
}

namespace standin::web {

using backend::Event;
using backend::EventKind;

void WebBackend::SetTextAreas(backend::NativeWindow window,
                              const std::vector<backend::TextArea>& areas) {
  if (areas.empty()) {
    textAreas_.erase(window);
  } else {
    textAreas_[window] = areas;
  }
  SendTextAreas();
}

void WebBackend::SendTextAreas() {
  if (!started_) return;
  std::vector<int> flat;
  for (backend::NativeWindow id : order_) {
    auto found = textAreas_.find(id);
    const Window* w = Find(id);
    if (found == textAreas_.end() || !w || !w->shown) continue;
    for (const backend::TextArea& a : found->second) {
      flat.insert(flat.end(), {InsideLeft(*w) + a.x, InsideTop(*w) + a.y, a.width, a.height,
                               a.focused && focus_ == id ? 1 : 0});
    }
  }
  if (flat == sentTextAreas_) return;
  sentTextAreas_ = flat;
  int* copy = static_cast<int*>(std::malloc(std::max<size_t>(flat.size(), 1) * sizeof(int)));
  if (!copy) return;
  if (!flat.empty()) std::memcpy(copy, flat.data(), flat.size() * sizeof(int));
  standin_web_text_areas(copy, static_cast<int>(flat.size() / 5));
}

void WebBackend::TextArrived(std::string utf8) {
  Event e;
  e.kind = EventKind::kText;
  e.text = std::move(utf8);
  PushInput(e);
}

void WebBackend::KeyTyped(unsigned vk, bool extended) {
  Event e;
  e.kind = EventKind::kKey;
  e.vk = vk;
  e.extended = extended;
  e.down = true;
  PushInput(e);
  e.down = false;
  PushInput(e);
}

}  // namespace standin::web

// Called by library_web.js on the browser's main thread: what the page's
// editable element was given.
extern "C" {
EMSCRIPTEN_KEEPALIVE void standin_web_text(const char* utf8) {
  if (utf8 && *utf8) standin::web::WebBackend::Instance().TextArrived(utf8);
}
// A key that an input method or soft keyboard gave as an edit of the
// element: 0 Backspace, 1 Delete, 2 Enter.
EMSCRIPTEN_KEEPALIVE void standin_web_edit_key(int which) {
  auto& backend = standin::web::WebBackend::Instance();
  switch (which) {
    case 0:
      backend.KeyTyped(VK_BACK, false);
      break;
    case 1:
      backend.KeyTyped(VK_DELETE, true);
      break;
    case 2:
      backend.KeyTyped(VK_RETURN, false);
      break;
    default:
      break;
  }
}
}
