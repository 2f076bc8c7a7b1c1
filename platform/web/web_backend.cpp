/*
 * Keeps a stack of windows in software, composes them into one RGBA screen for the page's canvas,
 * and turns page input into per-window events. Drawing goes from PrepareFrame through PutPixels or
 * FillFrame to Present, which snapshots the frame and composes; other window changes just set
 * dirty_ and are composed together in WaitEvents. Input callbacks push raw events under
 * inputMutex_, and TakeEvents later routes them by focus_, order_ and pointerOwner_, adding the
 * events that window calls queued in own_. Start has to succeed first: until then CreateWindow
 * returns 0 and Compose does nothing.
 */
#include "web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "web/keys.h"
#include "web/screen_pixels.h"

extern "C" {
// library_web.js, carried out on the browser's main thread.
int standin_web_start(int* sizeAndLock);
void standin_web_screen_size(int* size);
void standin_web_clipboard_write(const char* utf8);
}

namespace standin::web {
namespace {

using backend::Event;
using backend::EventKind;

// The frame the backend draws around a decorated window, as a desktop's
// window manager would: a border and a caption with the title and a close
// box.
constexpr int kBorder = 3;
// Together with kBorder this sets the offset between outer and inside coordinates. A decorated
// window at (100, 50) with a 200 x 100 inside has its inside corner at (103, 71) and measures 206
// x 124 outside.
constexpr int kCaption = 18;
constexpr int kCloseSize = 14;
constexpr uint32_t kDesktopColour = 0x008080;
constexpr uint32_t kFrameColour = 0xC0C0C0;
constexpr uint32_t kFrameEdge = 0x404040;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kInactiveCaption = 0x808080;
constexpr uint32_t kCaptionText = 0xFFFFFF;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A surface over pixels the caller keeps.
SurfacePtr Over(const backend::PixelView& v) {
  // The surface borrows the pixels, so they must outlive it. At 8 bits the masks are passed as 0
  // because the colours come from the palette instead.
  const int bpp = v.bitsPerPixel;
  SurfacePtr s(SDL_CreateRGBSurfaceFrom(
      const_cast<void*>(v.pixels), v.width, v.height, bpp, v.pitch, bpp == 8 ? 0 : v.redMask,
      bpp == 8 ? 0 : v.greenMask, bpp == 8 ? 0 : v.blueMask, bpp == 8 ? 0 : v.alphaMask));
  if (!s) return s;
  if (bpp == 8 && s->format->palette) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
      // Palette entries are read as 0x00RRGGBB. Without a palette every index becomes black.
      const uint32_t c = v.palette ? v.palette[i] : 0;
      colours[i] = SDL_Color{Uint8(c >> 16), Uint8(c >> 8), Uint8(c), 255};
    }
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  // SDL turns blending on for surfaces with an alpha mask; switching it off makes a blit copy the
  // source pixels instead of mixing them with what is underneath.
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
  return s;
}

SurfacePtr OverXrgb(uint32_t* pixels, int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                       SDL_PIXELFORMAT_RGB888));
}

// Maps 0x00RRGGBB through the surface's own format, so the same colour constants work whatever
// byte order the surface has.
Uint32 Rgba(const SDL_Surface* s, uint32_t rgb) {
  return SDL_MapRGB(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
}

// html5.h's key events, on the browser's main thread.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  auto* self = static_cast<WebBackend*>(data);
  if (type == EMSCRIPTEN_EVENT_KEYPRESS) return EM_TRUE;  // keydown carries the text
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // A numpad key reports a digit or a decimal sign in `key` when Num Lock is on and a name such as
  // "Home" when it is off, so the lock state is read from the event itself.
  const bool numLock =
      e->location == DOM_KEY_LOCATION_NUMPAD && std::strlen(e->key) == 1 &&
      ((e->key[0] >= '0' && e->key[0] <= '9') || e->key[0] == '.' || e->key[0] == ',');
  VirtualKey key = VirtualKeyOfCode(e->code, numLock);
  Event event;
  event.kind = EventKind::kKey;
  event.vk = key.vk;
  event.extended = key.extended;
  event.down = down;
  event.repeat = e->repeat;
  event.alt = e->altKey;
  // The character a key types: KeyboardEvent.key when it names one
  // character (one UTF-8 sequence), not when a shortcut's modifier is held.
  const size_t length = std::strlen(e->key);
  const unsigned char first = static_cast<unsigned char>(e->key[0]);
  // The lead byte tells how long one UTF-8 character is, and text is taken when that is the whole
  // string. "é" starts with 0xC3, giving 2, which matches its 2 bytes; "Enter" gives 1 against a
  // length of 5, so it is a key without text.
  const size_t sequence = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  if (down && length > 0 && length == sequence && !e->ctrlKey && !e->metaKey) event.text = e->key;
  // EM_FALSE leaves the key to the browser; returning EM_TRUE further down suppresses the
  // browser's own action for it.
  if (event.vk == 0 && event.text.empty()) return EM_FALSE;
  // Ctrl+V: the browser's own paste must happen (it brings the text), so the
  // key waits for it.
  if (down && event.vk == 'V' && (e->ctrlKey || e->metaKey)) {
    self->HoldForPaste(event);
    return EM_FALSE;
  }
  self->PushInput(event);
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* self = static_cast<WebBackend*>(data);
  // Presses and releases count for the left button alone, while moves pass whatever `button` says.
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size("#screen", &cssWidth, &cssHeight);
  std::optional<backend::DisplayMode> mode = self->DesktopMode();
  // Without a known screen size or a laid-out canvas there is no scale, and a zero CSS size would
  // divide by zero below.
  if (!mode || cssWidth <= 0 || cssHeight <= 0) return EM_FALSE;
  Event event;
  event.kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EventKind::kMouseMove : EventKind::kMouseButton;
  event.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  // Scales CSS pixels to screen pixels: with a canvas 800 CSS pixels wide and a 1600-pixel screen,
  // targetX 400 becomes 800.
  event.x = static_cast<int>(e->targetX * mode->width / cssWidth);
  event.y = static_cast<int>(e->targetY * mode->height / cssHeight);
  self->PushInput(event);
  return EM_TRUE;
}

EM_BOOL OnFullScreen(int, const EmscriptenFullscreenChangeEvent* e, void* data) {
  if (!e->isFullscreen) static_cast<WebBackend*>(data)->LeftFullScreen();
  return EM_FALSE;
}

}  // namespace

WebBackend& WebBackend::Instance() {
  static WebBackend* backend = new WebBackend;  // callbacks may come until the end
  return *backend;
}

bool WebBackend::Start() {
  // The attempt is made once. A failure leaves startResult_ false, and later calls return that
  // same answer without trying again.
  std::call_once(startOnce_, [this] {
    int sizeAndLock[3] = {0, 0, 0};
    if (!standin_web_start(sizeAndLock) || sizeAndLock[0] <= 0 || sizeAndLock[1] <= 0) return;
    // Shares modeOnce_ with DesktopMode, so whichever runs first fixes the screen size and the
    // other keeps it.
    std::call_once(modeOnce_, [&] { mode_ = {sizeAndLock[0], sizeAndLock[1], 32}; });
    keyboardLock_ = sizeAndLock[2] != 0;
    const auto thread = EM_CALLBACK_THREAD_CONTEXT_MAIN_BROWSER_THREAD;
    const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback_on_thread(doc, this, true, OnKey, thread);
    emscripten_set_keyup_callback_on_thread(doc, this, true, OnKey, thread);
    emscripten_set_mousedown_callback_on_thread("#screen", this, true, OnMouse, thread);
    emscripten_set_mouseup_callback_on_thread(doc, this, true, OnMouse, thread);
    emscripten_set_mousemove_callback_on_thread(doc, this, true, OnMouse, thread);
    emscripten_set_fullscreenchange_callback_on_thread(doc, this, true, OnFullScreen, thread);
    startResult_ = true;
    // Set last, after the size and the callbacks are in place, because CreateWindow and Compose
    // take this flag as permission to work.
    started_ = true;
  });
  return startResult_;
}

bool WebBackend::Started() const { return started_; }

std::string WebBackend::StartFailure() const {
  return "the page has no canvas to show the program on";
}

std::optional<backend::DisplayMode> WebBackend::DesktopMode() {
  // The screen is the page's canvas, sized by the page in device pixels
  // before the program starts.
  std::call_once(modeOnce_, [this] {
    int size[2] = {0, 0};
    standin_web_screen_size(size);
    mode_ = {size[0], size[1], 32};
  });
  // The size is measured once, so an empty canvas at that moment keeps giving nullopt afterwards.
  if (mode_.width <= 0 || mode_.height <= 0) return std::nullopt;
  return mode_;
}

// --- windows ---

WebBackend::Window* WebBackend::Find(backend::NativeWindow window) {
  // The pointer goes into a std::map node: it stays good while other windows come and go, until
  // this window is erased.
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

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
  // 0 is free to mean "no window" because ids count up from 1; focus_ and pointerOwner_ use it the
  // same way.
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
  // The id is taken from nextId_ because w has been moved from by now.
  order_.push_back(nextId_ - 1);
  return nextId_ - 1;
}

void WebBackend::DestroyWindow(backend::NativeWindow window) {
  // An unknown id changes nothing. Otherwise the id must leave order_ too, since the loops over
  // order_ look windows up with windows_[id], which would create an empty window for a stale id.
  if (!windows_.erase(window)) return;
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
  // Clearing both keeps later keys and pointer events from being addressed to a window that is
  // gone.
  if (focus_ == window) focus_ = 0;
  if (pointerOwner_ == window) pointerOwner_ = 0;
  dirty_ = true;
}

void WebBackend::Raise(Window* w) {
  order_.erase(std::remove(order_.begin(), order_.end(), w->id), order_.end());
  // Above the others of its kind: topmost windows stay above the rest.
  auto place = order_.end();
  // A normal window goes just below the lowest topmost one: with order A, B, T and T topmost,
  // raising A gives B, A, T. This relies on topmost windows being grouped at the end of order_.
  if (!w->topmost) {
    place = std::find_if(order_.begin(), order_.end(),
                         [this](backend::NativeWindow id) { return windows_[id].topmost; });
  }
  order_.insert(place, w->id);
}

void WebBackend::GiveFocus(Window* w) {
  // Asking again for the window that already has the focus queues no second event.
  if (focus_ == w->id) return;
  focus_ = w->id;
  Event e;
  e.kind = EventKind::kFocusGained;
  e.window = w->id;
  Queue(e);
}

// Needs no lock because own_ belongs to the UI thread; TakeEvents hands these events out.
void WebBackend::Queue(const Event& event) { own_.push_back(event); }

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
    // Showing a window that is already visible queues no exposure, though it may still raise and
    // focus it.
    if (!wasShown) {
      Event e;
      e.kind = EventKind::kExposed;
      e.window = window;
      Queue(e);
    }
  } else if (focus_ == window) {
    // Cleared before the search so that it stays 0 when no other window is shown. The window being
    // hidden is skipped because its shown flag is already false.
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

// x and y place the outer corner, while width and height measure the inside. The frame buffer
// keeps its old size until PrepareFrame is next called.
void WebBackend::MoveWindow(backend::NativeWindow window, int x, int y, int width, int height) {
  Window* w = Find(window);
  if (!w) return;
  // Compares the clamped sizes, so asking for width 0 on a window 1 wide is not a resize. The move
  // event below is queued in either case.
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
    // The outer corner stays put, so the inside shifts by the border and caption: 3 pixels across
    // and 21 down.
    w->decorated = !borderless;
    if (w->shown) dirty_ = true;
  }
}

void WebBackend::SetTopmost(backend::NativeWindow window, bool topmost) {
  if (Window* w = Find(window)) {
    w->topmost = topmost;
    // Restacked after the flag changes, since Raise picks the place by it; a window losing the
    // flag drops below those still topmost.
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
  // Must precede the move: without decoration the inside corner equals the outer one, so (0, 0)
  // lines the contents up with the canvas.
  w->decorated = false;
  w->topmost = true;
  const bool wasShown = w->shown;
  w->shown = true;
  // A mode dimension of 0 or less falls back to the canvas's own size.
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
    // Position, size and the missing decoration stay as EnterFullScreen left them; other calls
    // change those.
    w->fullScreen = false;
    w->topmost = false;
    Raise(w);
    dirty_ = true;
  }
}

// --- presenting ---

bool WebBackend::PrepareFrame(backend::NativeWindow window) {
  Window* w = Find(window);
  if (!w) return false;
  // A changed size gives a fresh black frame; with the same size the earlier contents remain, so a
  // caller may draw over them.
  if (w->frameWidth != w->width || w->frameHeight != w->height) {
    w->frame.assign(size_t(w->width) * w->height, 0);
    w->frameWidth = w->width;
    w->frameHeight = w->height;
  }
  return true;
}

void WebBackend::PutPixels(backend::NativeWindow window, const backend::PixelView& pixels) {
  Window* w = Find(window);
  // An empty frame means PrepareFrame has not run for this window, and the pixels are dropped.
  if (!w || w->frame.empty() || !pixels.pixels) return;
  SurfacePtr source = Over(pixels);
  SurfacePtr frame = OverXrgb(w->frame.data(), w->frameWidth, w->frameHeight);
  if (!source || !frame) return;
  // Equal sizes are copied straight; otherwise the source is stretched to fill the whole frame.
  if (source->w == frame->w && source->h == frame->h) {
    SDL_BlitSurface(source.get(), nullptr, frame.get(), nullptr);
  } else {
    SDL_BlitScaled(source.get(), nullptr, frame.get(), nullptr);
  }
}

void WebBackend::FillFrame(backend::NativeWindow window, uint32_t rgb) {
  Window* w = Find(window);
  if (!w) return;
  std::fill(w->frame.begin(), w->frame.end(), rgb & 0xFFFFFF);
}

void WebBackend::Present(backend::NativeWindow window) {
  // Taken before composing, so the time handed on by TakeFrame includes the cost of composition.
  presentAsked_ = emscripten_get_now();
  Window* w = Find(window);
  if (!w) return;
  // A copy, so drawing into frame afterwards stays off the screen until the next Present. A hidden
  // window keeps its copy for when it is shown.
  w->shownFrame = w->frame;
  if (w->shown) Compose();
}

backend::Image WebBackend::ReadFrame(backend::NativeWindow window) {
  backend::Image image;
  Window* w = Find(window);
  // A window that is hidden or has never presented yields an empty image.
  if (!w || w->shownFrame.empty() || !w->shown) return image;
  image.width = w->frameWidth;
  image.height = w->frameHeight;
  image.argb.resize(w->shownFrame.size());
  // Frames hold no meaningful alpha, so each pixel is made opaque: 0x00102030 becomes 0xFF102030.
  std::transform(w->shownFrame.begin(), w->shownFrame.end(), image.argb.begin(),
                 [](uint32_t p) { return p | 0xFF000000u; });
  return image;
}

void WebBackend::DrawDecoration(SDL_Surface* screen, const Window& w) {
  SDL_Rect outer{w.x, w.y, OuterWidth(w), OuterHeight(w)};
  SDL_FillRect(screen, &outer, Rgba(screen, kFrameEdge));
  // Painted one pixel smaller on each side, which leaves the darker fill beneath visible as an
  // outline.
  SDL_Rect frame{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2};
  SDL_FillRect(screen, &frame, Rgba(screen, kFrameColour));
  SDL_Rect caption{w.x + kBorder, w.y + kBorder, w.width, kCaption - 1};
  SDL_FillRect(screen, &caption, Rgba(screen, w.id == focus_ ? kActiveCaption : kInactiveCaption));
  // Opened at the first decorated window and kept; while opening fails it is tried again at each
  // drawing, and the title is left out.
  if (!captionFace_) captionFace_ = OpenFace("MS Sans Serif", 8);
  if (captionFace_ && !w.title.empty()) {
    backend::Image text = RenderText(captionFace_, w.title, kCaptionText);
    if (!text.argb.empty()) {
      SurfacePtr glyphs(SDL_CreateRGBSurfaceWithFormatFrom(
          text.argb.data(), text.width, text.height, 32, text.width * 4, SDL_PIXELFORMAT_ARGB8888));
      SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
      SDL_Rect place{caption.x + 3, caption.y + (caption.h - text.height) / 2, 0, 0};
      // Keeps a long title off the close box: in a caption 200 wide the text is cut at 182 and the
      // box begins at 184.
      SDL_Rect clip{caption.x, caption.y, caption.w - kCloseSize - 4, caption.h};
      SDL_SetClipRect(screen, &clip);
      SDL_BlitSurface(glyphs.get(), nullptr, screen, &place);
      SDL_SetClipRect(screen, nullptr);
    }
  }
  // The close box: a raised button with a cross.
  SDL_Rect box{caption.x + caption.w - kCloseSize - 2, caption.y + 2, kCloseSize, kCaption - 5};
  SDL_FillRect(screen, &box, Rgba(screen, kFrameColour));
  // Seven rows, with one stroke stepping right from offset 3 to 9 and the other left from 9 to 3;
  // they meet at i = 3.
  for (int i = 0; i < 7; ++i) {
    SDL_Rect a{box.x + 3 + i, box.y + 2 + i, 2, 1};
    SDL_Rect b{box.x + 3 + 6 - i, box.y + 2 + i, 2, 1};
    SDL_FillRect(screen, &a, 0xFF000000);
    SDL_FillRect(screen, &b, 0xFF000000);
  }
}

void WebBackend::Compose() {
  if (!started_) return;
  dirty_ = false;
  const int width = mode_.width, height = mode_.height;
  // The buffers rotate through swaps, so this one may still be empty or hold an older screen. The
  // format below puts bytes in R, G, B, A order on a little-endian machine.
  back_.resize(size_t(width) * height * 4);
  SurfacePtr screen(SDL_CreateRGBSurfaceWithFormatFrom(back_.data(), width, height, 32, width * 4,
                                                       SDL_PIXELFORMAT_ABGR8888));
  if (!screen) return;
  // Only what is above the topmost window covering the whole screen shows.
  size_t first = 0;
  // Searches from the top down. A window without a presented frame does not count as covering, nor
  // does a decorated one.
  for (size_t i = order_.size(); i-- > 0;) {
    const Window& w = windows_[order_[i]];
    if (w.shown && !w.decorated && w.x <= 0 && w.y <= 0 && w.x + w.width >= width &&
        w.y + w.height >= height && !w.shownFrame.empty()) {
      first = i;
      break;
    }
  }
  // first is also 0 when no window covers the screen, so the desktop is painted in both cases; a
  // covering window at index 0 simply hides it.
  if (first == 0) SDL_FillRect(screen.get(), nullptr, Rgba(screen.get(), kDesktopColour));
  for (size_t i = first; i < order_.size(); ++i) {
    Window& w = windows_[order_[i]];
    if (!w.shown) continue;
    // Demands an exact fit, because the conversion writes from the start of back_ without clipping
    // or row offsets.
    if (i == first && w.x == 0 && w.y == 0 && w.frameWidth == width && w.frameHeight == height &&
        !w.decorated && !w.shownFrame.empty()) {
      // A window that is the whole screen (full screen): its pixels as they are.
      XrgbToRgba(w.shownFrame.data(), back_.data(), w.shownFrame.size());
      continue;
    }
    if (w.decorated) DrawDecoration(screen.get(), w);
    SDL_Rect inside{InsideLeft(w), InsideTop(w), w.width, w.height};
    // Shown before its first Present: the inside is black.
    if (w.shownFrame.empty()) {
      SDL_FillRect(screen.get(), &inside, Rgba(screen.get(), 0));
      continue;
    }
    SurfacePtr pixels = OverXrgb(w.shownFrame.data(), w.frameWidth, w.frameHeight);
    if (pixels) SDL_BlitSurface(pixels.get(), nullptr, screen.get(), &inside);
  }
  // Taken after all drawing, so the lock is held just for the exchange. A ready screen that was
  // not fetched yet is replaced by this newer one.
  std::lock_guard<std::mutex> guard(frameMutex_);
  std::swap(back_, ready_);
  readyAsked_ = presentAsked_;
  readyWidth_ = width;
  readyHeight_ = height;
  fresh_ = true;
}

const uint8_t* WebBackend::TakeFrame(int* width, int* height, double* presented) {
  // Tries the lock instead of waiting, since the browser's main thread must not block. Null means
  // the page keeps what it has, and the outputs are left untouched.
  std::unique_lock<std::mutex> guard(frameMutex_, std::try_to_lock);
  if (!guard.owns_lock() || !fresh_) return nullptr;
  // Compose exchanges only back_ and ready_, so the buffer returned here is not written until the
  // next successful take puts it back in rotation.
  std::swap(ready_, shown_);
  shownWidth_ = readyWidth_;
  shownHeight_ = readyHeight_;
  shownAsked_ = readyAsked_;
  fresh_ = false;
  *presented = shownAsked_;
  *width = shownWidth_;
  *height = shownHeight_;
  return shown_.data();
}

// --- events ---

void WebBackend::PushInput(const Event& event) {
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    // A key held for a paste that never came (nothing to paste) goes first.
    if (heldForPaste_) {
      // Queued ahead of the new event to keep the order in which the keys were typed.
      input_.push_back(*heldForPaste_);
      heldForPaste_.reset();
    }
    input_.push_back(event);
  }
  inputArrived_.notify_one();
}

void WebBackend::HoldForPaste(const Event& event) {
  std::lock_guard<std::mutex> guard(inputMutex_);
  // A second paste key before the first was answered releases the first into the queue and takes
  // its place.
  if (heldForPaste_) input_.push_back(*heldForPaste_);
  heldForPaste_ = event;
}

void WebBackend::Pasted(std::string utf8) {
  {
    // The text is stored before the held key is released, so a program that reads the clipboard on
    // that key finds the new text. The two locks are taken in turn, not nested.
    std::lock_guard<std::mutex> guard(clipboardMutex_);
    clipboard_ = std::move(utf8);
  }
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    // A paste made without the key, such as from a browser menu, just updates the clipboard.
    if (!heldForPaste_) return;
    input_.push_back(*heldForPaste_);
    heldForPaste_.reset();
  }
  inputArrived_.notify_one();
}

void WebBackend::LeftFullScreen() {
  // Where the browser keeps Escape for leaving full screen (no keyboard
  // lock), leaving it is the user's Escape.
  if (keyboardLock_) return;
  Event e;
  e.kind = EventKind::kKey;
  e.vk = VK_ESCAPE;
  e.down = true;
  PushInput(e);
  e.down = false;
  PushInput(e);
}

void WebBackend::WaitEvents(int timeoutMs) {
  // Window changes are shown together, once the UI thread has made them all.
  if (dirty_) Compose();
  // Own events are already waiting for TakeEvents and would not signal the condition variable, so
  // sleeping here could delay them for the whole timeout.
  if (!own_.empty()) return;
  std::unique_lock<std::mutex> guard(inputMutex_);
  // Checked before sleeping and after each wakeup, so input or a Wake that came early is not
  // missed and a spurious wakeup is ignored.
  auto ready = [this] { return woken_ || !input_.empty(); };
  // Negative waits without limit; 0 just looks and returns.
  if (timeoutMs < 0) {
    inputArrived_.wait(guard, ready);
  } else {
    inputArrived_.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
  }
  // Uses up the request: several Wake calls before this point end one wait.
  woken_ = false;
}

void WebBackend::Wake() {
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    woken_ = true;
  }
  inputArrived_.notify_one();
}

WebBackend::Window* WebBackend::WindowAt(int x, int y) {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Window& w = windows_[*it];
    // Includes the frame, with right and bottom edges exclusive: a decorated window at x 100 with
    // inside width 200 is hit from 100 to 305.
    if (w.shown && x >= w.x && y >= w.y && x < w.x + OuterWidth(w) && y < w.y + OuterHeight(w))
      return &w;
  }
  return nullptr;
}

void WebBackend::Route(const Event& raw, std::vector<Event>* out) {
  Event e = raw;
  if (e.kind == EventKind::kKey || e.kind == EventKind::kText) {
    // focus_ may be 0, in which case the event goes out addressed to no window.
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
    // The window was destroyed in mid-drag: dragging ends and the event is handled like any other
    // below.
    if (!w) {
      dragging_ = false;
    } else if (e.kind == EventKind::kMouseMove) {
      // Keeps the grabbed point under the pointer. Pressing at (150, 60) on a window at (100, 50)
      // stores (50, 10), and moving to (170, 90) puts the window at (120, 80).
      MoveWindow(w->id, e.x - dragX_, e.y - dragY_, w->width, w->height);
      return;
    } else if (!e.down) {
      dragging_ = false;
      pointerOwner_ = 0;
      return;
    }
  }
  // The window that took the press keeps receiving moves and the release even when the pointer has
  // left it.
  Window* w = pointerOwner_ ? Find(pointerOwner_) : WindowAt(e.x, e.y);
  if (!w) return;
  if (e.kind == EventKind::kMouseButton && e.down) {
    Raise(w);
    GiveFocus(w);
    dirty_ = true;
    pointerOwner_ = w->id;
    // The caption band, below the top border and above the inside. Presses here close or drag and
    // are not delivered as mouse events.
    if (w->decorated && e.y < InsideTop(*w) && e.y >= w->y + kBorder) {
      // Must match the box drawn by DrawDecoration; horizontally it is the same 14 pixels,
      // vertically the whole caption height counts.
      const int closeLeft = InsideLeft(*w) + w->width - kCloseSize - 2;
      if (e.x >= closeLeft && e.x < closeLeft + kCloseSize) {
        Event close;
        close.kind = EventKind::kClose;
        close.window = w->id;
        out->push_back(close);
        // The close press takes no capture, so the release that follows goes to whatever window is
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
  // Capture ends with the release, yet w still names the owner, so that window receives it.
  if (e.kind == EventKind::kMouseButton && !e.down) pointerOwner_ = 0;
  e.window = w->id;
  // Made relative to the inside corner; the result is negative over the left or top frame, or when
  // a captured pointer lies left of or above the window.
  e.x -= InsideLeft(*w);
  e.y -= InsideTop(*w);
  out->push_back(e);
}

void WebBackend::TakeEvents(std::vector<Event>* out) {
  std::vector<Event> raw;
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    // Swapping empties the queue under a brief lock, so the main thread can go on pushing while
    // the batch is routed.
    raw.swap(input_);
  }
  std::vector<Event> own;
  own.swap(own_);
  // Order of delivery: events queued earlier by window calls, then routed input, then what routing
  // queued. A click that changes the focus therefore comes before its focus event.
  out->insert(out->end(), own.begin(), own.end());
  for (const Event& e : raw) Route(e, out);
  // Routing may have made events of its own (focus, moves).
  out->insert(out->end(), own_.begin(), own_.end());
  own_.clear();
}

// --- clipboard ---

bool WebBackend::SetClipboardText(const std::string& utf8) {
  {
    // ClipboardText answers from this copy, so the program reads back its own text without waiting
    // for the page.
    std::lock_guard<std::mutex> guard(clipboardMutex_);
    clipboard_ = utf8;
  }
  standin_web_clipboard_write(utf8.c_str());
  return true;
}

std::optional<std::string> WebBackend::ClipboardText() {
  std::lock_guard<std::mutex> guard(clipboardMutex_);
  // nullopt until text has been set or pasted; an empty paste stores an empty string, which is a
  // value.
  return clipboard_;
}

}  // namespace standin::web

namespace standin::backend {
Backend& TheBackend() { return web::WebBackend::Instance(); }
}  // namespace standin::backend

// Called by library_web.js on the browser's main thread.
extern "C" {
// `size` must have room for two ints, width then height. The pixels remain the backend's and must
// not be freed by the page.
EMSCRIPTEN_KEEPALIVE const uint8_t* standin_web_take_frame(int* size, double* presented) {
  return standin::web::WebBackend::Instance().TakeFrame(&size[0], &size[1], presented);
}
EMSCRIPTEN_KEEPALIVE void standin_web_paste(const char* utf8) {
  standin::web::WebBackend::Instance().Pasted(utf8 ? utf8 : "");
}
}
