// The windows the backend keeps itself, as a desktop's window manager would:
// their places, order and focus, and the input routed to them (a caption
// dragged, the close box clicked).
#include <algorithm>

#include "web/decoration.h"
#include "web/web_backend.h"

namespace standin::web {

using backend::Event;
using backend::EventKind;

// Keeps each window's state in windows_ under its id, and the stacking in order_, back to front,
// so the last id is on top. Calls that change a window edit that state, queue events for the
// program and set dirty_ when the picture has to be drawn again. Route takes raw input, picks its
// window through focus_, pointerOwner_ or WindowAt, and passes it on or acts on it. An id must be
// in both windows_ and order_ or in neither, because the loops look ids up with windows_[id],
// which would insert a blank window for an unknown one.
WebBackend::Window* WebBackend::Find(backend::NativeWindow window) {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

// x and y are the corner of the outer frame, while width and height measure the inside, so these
// four helpers add the frame's sizes.
int WebBackend::InsideLeft(const Window& w) const { return w.x + (w.decorated ? kBorder : 0); }
int WebBackend::InsideTop(const Window& w) const {
  return w.y + (w.decorated ? kBorder + kCaption : 0);
}
int WebBackend::OuterWidth(const Window& w) const {
  return w.width + (w.decorated ? 2 * kBorder : 0);
}
int WebBackend::OuterHeight(const Window& w) const {
  return w.height + (w.decorated ? 2 * kBorder + kCaption : 0);
}

backend::NativeWindow WebBackend::CreateWindow(const backend::WindowSpec& spec) {
  if (!started_) return 0;
  Window w;
  w.id = nextId_++;
  w.title = spec.title;
  w.x = spec.x;
  w.y = spec.y;
  w.width = std::max(1, spec.width);
  w.height = std::max(1, spec.height);
  w.decorated = spec.decorated;
  windows_.emplace(w.id, std::move(w));
  order_.push_back(nextId_ - 1);
  return nextId_ - 1;
}

void WebBackend::DestroyWindow(backend::NativeWindow window) {
  if (!windows_.erase(window)) return;
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
  if (focus_ == window) focus_ = 0;
  // An id of 0 stands for no window. A drag under way is ended by Route, once it no longer finds
  // the owner.
  if (pointerOwner_ == window) pointerOwner_ = 0;
  dirty_ = true;
}

void WebBackend::Raise(Window* w) {
  // Taken out first, so that the id is not listed twice. With 9 topmost in the order 1, 2, 9,
  // raising 1 gives 2, 1, 9.
  order_.erase(std::remove(order_.begin(), order_.end(), w->id), order_.end());
  // Above the others of its kind: topmost windows stay above the rest.
  auto place = order_.end();
  if (!w->topmost) {
    place = std::find_if(order_.begin(), order_.end(),
                         [this](backend::NativeWindow id) { return windows_[id].topmost; });
  }
  order_.insert(place, w->id);
}

void WebBackend::GiveFocus(Window* w) {
  if (focus_ == w->id) return;
  focus_ = w->id;
  Event e;
  e.kind = EventKind::kFocusGained;
  e.window = w->id;
  Queue(e);
}

void WebBackend::ShowWindow(backend::NativeWindow window, bool show, bool activate) {
  Window* w = Find(window);
  if (!w) return;
  const bool wasShown = w->shown;
  w->shown = show;
  if (show) {
    if (activate) {
      Raise(w);
      GiveFocus(w);
    }
    if (!wasShown) {
      Event e;
      e.kind = EventKind::kExposed;
      e.window = window;
      Queue(e);
    }
  } else if (focus_ == window) {
    // shown is already false here, so the search passes over the window being hidden; with no
    // other shown, focus_ stays 0.
    focus_ = 0;
    // The keyboard goes to the topmost window still shown, as a desktop does.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      if (windows_[*it].shown) {
        GiveFocus(&windows_[*it]);
        break;
      }
    }
  }
  dirty_ = true;
}

void WebBackend::MoveWindow(backend::NativeWindow window, int x, int y, int width, int height) {
  Window* w = Find(window);
  if (!w) return;
  // Compared before the size is overwritten, and after the same clamping: asking for width 0 on a
  // window 1 wide is no resize.
  const bool resized = w->width != std::max(1, width) || w->height != std::max(1, height);
  w->x = x;
  w->y = y;
  w->width = std::max(1, width);
  w->height = std::max(1, height);
  Event moved;
  moved.kind = EventKind::kMoved;
  moved.window = window;
  moved.x = x;
  moved.y = y;
  Queue(moved);
  if (resized) {
    Event e;
    e.kind = EventKind::kResized;
    e.window = window;
    // A resize event carries the inside width and height in x and y.
    e.x = w->width;
    e.y = w->height;
    Queue(e);
  }
  if (w->shown) dirty_ = true;
}

void WebBackend::SetTitle(backend::NativeWindow window, const std::string& utf8) {
  if (Window* w = Find(window)) {
    w->title = utf8;
    if (w->shown && w->decorated) dirty_ = true;
  }
}

void WebBackend::SetIcon(backend::NativeWindow, const backend::PixelView&) {
  // A page shows no window icons: its tab has the page's own.
}

void WebBackend::SetBorderless(backend::NativeWindow window, bool borderless) {
  if (Window* w = Find(window)) {
    w->decorated = !borderless;
    if (w->shown) dirty_ = true;
  }
}

void WebBackend::SetTopmost(backend::NativeWindow window, bool topmost) {
  if (Window* w = Find(window)) {
    w->topmost = topmost;
    // Raise reads the flag, so it must be set first; even a window losing the flag comes to the
    // front of the ordinary ones.
    Raise(w);
    if (w->shown) dirty_ = true;
  }
}

void WebBackend::EnterFullScreen(backend::NativeWindow window, const backend::DisplayMode& mode) {
  Window* w = Find(window);
  if (!w) return;
  // The page is already full screen (the click that started the program
  // asked for it): the window covers the canvas.
  w->fullScreen = true;
  // Without a frame the inside starts at the window's own corner, so moving it to 0, 0 puts its
  // picture at the canvas's corner.
  w->decorated = false;
  w->topmost = true;
  const bool wasShown = w->shown;
  w->shown = true;
  MoveWindow(window, 0, 0, mode.width > 0 ? mode.width : mode_.width,
             mode.height > 0 ? mode.height : mode_.height);
  Raise(w);
  GiveFocus(w);
  if (!wasShown) {
    Event e;
    e.kind = EventKind::kExposed;
    e.window = window;
    Queue(e);
  }
  dirty_ = true;
}

void WebBackend::LeaveFullScreen(backend::NativeWindow window) {
  if (Window* w = Find(window)) {
    w->fullScreen = false;
    w->topmost = false;
    Raise(w);
    dirty_ = true;
  }
}

WebBackend::Window* WebBackend::WindowAt(int x, int y) {
  // Searched from the top down, so the first hit is the window seen there; the frame counts as
  // part of it.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Window& w = windows_[*it];
    if (w.shown && x >= w.x && y >= w.y && x < w.x + OuterWidth(w) && y < w.y + OuterHeight(w))
      return &w;
  }
  return nullptr;
}

void WebBackend::Route(const Event& raw, std::vector<Event>* out) {
  Event e = raw;
  if (e.kind == EventKind::kKey || e.kind == EventKind::kText) {
    e.window = focus_;
    out->push_back(e);
    return;
  }
  if (e.kind != EventKind::kMouseButton && e.kind != EventKind::kMouseMove) {
    out->push_back(e);
    return;
  }
  if (dragging_) {
    Window* w = Find(pointerOwner_);
    if (!w) {
      dragging_ = false;
    } else if (e.kind == EventKind::kMouseMove) {
      // The offset from the press keeps the window under the pointer: at 100, 50 and pressed at
      // 130, 60, it goes to 170, 80 when the pointer reaches 200, 90.
      MoveWindow(w->id, e.x - dragX_, e.y - dragY_, w->width, w->height);
      return;
    } else if (!e.down) {
      dragging_ = false;
      pointerOwner_ = 0;
      return;
    }
  }
  // After a press the window keeps the pointer until a button is released, even outside its
  // bounds, so its coordinates may be negative or past its size.
  Window* w = pointerOwner_ ? Find(pointerOwner_) : WindowAt(e.x, e.y);
  if (!w) return;
  if (e.kind == EventKind::kMouseButton && e.down) {
    Raise(w);
    GiveFocus(w);
    dirty_ = true;
    pointerOwner_ = w->id;
    if (w->decorated && e.y < InsideTop(*w) && e.y >= w->y + kBorder) {
      // The close box ends 2 pixels short of the inside's right edge.
      const int closeLeft = InsideLeft(*w) + w->width - kCloseSize - 2;
      if (e.x >= closeLeft && e.x < closeLeft + kCloseSize) {
        Event close;
        close.kind = EventKind::kClose;
        close.window = w->id;
        out->push_back(close);
        // The window is only told of the click, and the release that follows goes to whatever lies
        // under the pointer.
        pointerOwner_ = 0;
      } else {
        dragging_ = true;
        dragX_ = e.x - w->x;
        dragY_ = e.y - w->y;
      }
      return;
    }
  }
  if (e.kind == EventKind::kMouseButton && !e.down) pointerOwner_ = 0;
  e.window = w->id;
  e.x -= InsideLeft(*w);
  e.y -= InsideTop(*w);
  out->push_back(e);
}

}  // namespace standin::web
