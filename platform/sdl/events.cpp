// SDL's events as the backend's, and the UI thread's sleep: on the display
// connection (X11 or Wayland) and the wake descriptor at once, so that a wake from any
// thread or an event from the display ends it at once.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstdint>
#include <vector>

#include "sdl/keymap.h"
#include "sdl/sdl_backend.h"
#include "sdl/wayland.h"

namespace standin::sdl {
namespace {

// The longest the UI thread sleeps on its display connection without
// looking at SDL: SDL's X11 driver settles some focus changes on a timer of
// its own (200 ms), in its event pump.
constexpr int kLongestIdleMs = 100;
// A driver without a connection to sleep on is looked at this often.
constexpr int kUnconnectedIdleMs = 10;

// How long a Wayland compositor, or an X window manager, has to make a
// window full screen.
constexpr std::chrono::seconds kFullScreenAnswer{5};

// Whether a key is down: SDL repeats it in its event pump.
bool AnyKeyHeld() {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int i = 0; i < count; ++i)
    if (keys[i]) return true;
  return false;
}

// Whether `text`, typed with the right Alt key down, is what the key gives
// on a level above its own (AltGr's), not its own character or that
// character's capital (what Alt with it gives): SDL's Wayland video keeps
// its keymap to itself, and the right Alt key is AltGr exactly where it
// reaches another level.
bool ThirdLevelText(const SDL_Keysym& key, const std::string& text) {
  const SDL_Keycode own = key.sym;
  // A key without a character of its own types nothing with Alt alone.
  if ((own & SDLK_SCANCODE_MASK) || own < 0x20 || own > 0x10FFFF) return true;
  std::string ownText;
  if (own < 0x80) {
    ownText = std::string(1, static_cast<char>(own));
  } else if (own < 0x800) {
    ownText = {static_cast<char>(0xC0 | (own >> 6)), static_cast<char>(0x80 | (own & 0x3F))};
  } else if (own < 0x10000) {
    ownText = {static_cast<char>(0xE0 | (own >> 12)), static_cast<char>(0x80 | ((own >> 6) & 0x3F)),
               static_cast<char>(0x80 | (own & 0x3F))};
  } else {
    ownText = {
        static_cast<char>(0xF0 | (own >> 18)), static_cast<char>(0x80 | ((own >> 12) & 0x3F)),
        static_cast<char>(0x80 | ((own >> 6) & 0x3F)), static_cast<char>(0x80 | (own & 0x3F))};
  }
  const std::string capital =
      own < 0x80 ? std::string(1, static_cast<char>(std::toupper(static_cast<int>(own)))) : ownText;
  return text != ownText && text != capital;
}

backend::Event WindowEvent(const SDL_WindowEvent& e, bool* known) {
  backend::Event out;
  out.window = e.windowID;
  *known = true;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      out.kind = backend::EventKind::kClose;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      out.kind = backend::EventKind::kExposed;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.kind = backend::EventKind::kFocusGained;
      break;
    case SDL_WINDOWEVENT_MOVED:
      out.kind = backend::EventKind::kMoved;
      out.x = e.data1;
      out.y = e.data2;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      out.kind = backend::EventKind::kResized;
      out.x = e.data1;
      out.y = e.data2;
      break;
    default:
      *known = false;
      break;
  }
  return out;
}

// Text that comes alone (an input method's), not right after a key's press.
bool TextAlone(const std::vector<SDL_Event>& events, size_t i) {
  return events[i].type == SDL_TEXTINPUT && (i == 0 || events[i - 1].type != SDL_KEYDOWN);
}

// SDL's IBus (and Fcitx) hands over the text an input method committed
// while a key was processed only at the end of its pump, after the keys the
// input method let through: the space that ends a composed letter would
// come before the letter. Each run of such text therefore goes before the
// first key that typed text since the run before it (or since the first
// event taken). Several keys in one pump whose texts were each committed
// alone cannot be told apart; their texts come before all of them.
void CommitsBeforeTheirKeys(std::vector<SDL_Event>* events) {
  std::vector<SDL_Event>& e = *events;
  size_t since = 0;  // where the keys that the next run may precede begin
  size_t i = 0;
  while (i < e.size()) {
    if (!TextAlone(e, i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < e.size() && TextAlone(e, end)) ++end;
    for (size_t k = since; k + 1 < i; ++k) {
      if (e[k].type == SDL_KEYDOWN && e[k + 1].type == SDL_TEXTINPUT) {
        std::rotate(e.begin() + static_cast<std::ptrdiff_t>(k),
                    e.begin() + static_cast<std::ptrdiff_t>(i),
                    e.begin() + static_cast<std::ptrdiff_t>(end));
        break;
      }
    }
    since = end;
    i = end;
  }
}

}  // namespace

bool SdlBackend::RightAltIsAltGr() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The right Alt key's keycode on X.org's keyboards (evdev): 108.
  constexpr KeyCode kRightAlt = 108;
  auto* display = static_cast<Display*>(x11Display_);
  return display && XkbKeycodeToKeysym(display, kRightAlt, 0, 0) == XK_ISO_Level3_Shift;
#else
  return false;
#endif
}

void SdlBackend::SetTextAreas(backend::NativeWindow window,
                              const std::vector<backend::TextArea>& areas) {
  // Text input stays on for every key's text; an input method's window goes
  // at the caret of the box that has the focus (SDL's IBus and Fcitx put
  // their candidates below the rectangle), or beside the box without one.
  if (!Started() || !SDL_GetWindowFromID(window)) return;
  for (const backend::TextArea& a : areas) {
    if (!a.focused) continue;
    SDL_Rect rect =
        a.caretHeight > 0
            ? SDL_Rect{ToNative(a.caretX), ToNative(a.caretY), 1, ToNative(a.caretHeight)}
            : SDL_Rect{ToNative(a.x), ToNative(a.y), ToNative(a.width), ToNative(a.height)};
    SDL_SetTextInputRect(&rect);
  }
}

void SdlBackend::WaitEvents(int timeoutMs) {
  if (!Started()) return;
  SDL_PumpEvents();
  if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    // What SDL has already read from the connection is taken first; then
    // asleep until the connection has something, a wake, or the deadline.
    // SDL's Wayland video repeats a held key in its event pump.
    int cap = connection_ < 0 || (wayland_ && AnyKeyHeld()) ? kUnconnectedIdleMs : kLongestIdleMs;
    int waitMs = timeoutMs >= 0 ? std::min(timeoutMs, cap) : cap;
    pollfd fds[2] = {{wakeFd_.load(), POLLIN, 0}, {connection_, POLLIN, 0}};
    poll(fds, connection_ >= 0 ? 2 : 1, waitMs);
    // The compositor gone (ended, or it closed the connection): nothing can
    // be shown or typed any more, and the wait would spin on the hung-up
    // connection. The process ends, as Xlib ends it when the X server goes.
    if (wayland_ && connection_ >= 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      std::fprintf(stderr, "the Wayland compositor closed the connection: ending\n");
      std::fflush(nullptr);
      std::_Exit(1);
    }
  }
  uint64_t count;
  (void)!read(wakeFd_.load(), &count, sizeof count);
}

void SdlBackend::Wake() {
  int fd = wakeFd_.load();
  if (fd < 0) return;
  uint64_t one = 1;
  (void)!write(fd, &one, sizeof one);
}

void SdlBackend::ExposeAfterConfigure(const std::vector<SDL_Event>& events,
                                      std::vector<backend::Event>* out) {
  // A configure that changes what the decorations show (the window
  // activated or not, resized, maximised) comes with a window event: the
  // window is presented again after it. Its own presents bring none, so
  // this never feeds itself.
  std::vector<backend::NativeWindow> configured;
  for (const SDL_Event& e : events) {
    if (e.type != SDL_WINDOWEVENT || e.window.event == SDL_WINDOWEVENT_EXPOSED) continue;
    if (std::find(configured.begin(), configured.end(), e.window.windowID) == configured.end())
      configured.push_back(e.window.windowID);
  }
  for (backend::NativeWindow id : configured) {
    SDL_Window* native = SDL_GetWindowFromID(id);
    if (!native || !(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN)) continue;
    backend::Event exposed;
    exposed.kind = backend::EventKind::kExposed;
    exposed.window = id;
    out->push_back(exposed);
  }
}

void SdlBackend::CheckFullScreen(std::vector<backend::Event>* out) {
  auto now = std::chrono::steady_clock::now();
  for (auto it = fullScreenAsked_.begin(); it != fullScreenAsked_.end();) {
    SDL_Window* native = SDL_GetWindowFromID(it->first);
    if (!native) {
      it = fullScreenAsked_.erase(it);
      continue;
    }
    if (now - it->second < kFullScreenAnswer) {
      ++it;
      continue;
    }
    // By now the compositor (the window manager) has answered.
    if (!ShownFullScreen(native)) {
      SDL_Rect output{0, 0, 0, 0};
      int display = SDL_GetWindowDisplayIndex(native);
      if (display >= 0) SDL_GetDisplayBounds(display, &output);
      int w = 0, h = 0;
      SDL_GetWindowSize(native, &w, &h);
      std::fprintf(stderr,
                   "the %s did not make the window full screen "
                   "(%d x %d on an output of %d x %d): ending\n",
                   wayland_ ? "Wayland compositor" : "window manager", w, h, output.w, output.h);
      backend::Event close;
      close.kind = backend::EventKind::kClose;
      close.window = it->first;
      out->push_back(close);
      closedForFailure_ = true;
    }
    it = fullScreenAsked_.erase(it);
  }
}

void SdlBackend::TakeEvents(std::vector<backend::Event>* out) {
  if (!Started()) return;
  SDL_PumpEvents();
  std::vector<SDL_Event> events;
  SDL_Event batch[64];
  int count;
  while ((count = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    events.insert(events.end(), batch, batch + count);
  // Through text-input-v3 the text comes in the order the compositor sent
  // it, the keys Fcitx or IBus let through included.
  if (!textInputV3_) CommitsBeforeTheirKeys(&events);
  if (wayland_) ExposeAfterConfigure(events, out);
  CheckFullScreen(out);
  // Keys SDL gives no window go to the one with the keyboard.
  auto keyboardWindow = [this](Uint32 windowId) -> backend::NativeWindow {
    if (windowId && SDL_GetWindowFromID(windowId)) return windowId;
    if (SDL_Window* focus = SDL_GetKeyboardFocus()) return SDL_GetWindowID(focus);
    return active_.load();
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const SDL_Event& e = events[i];
    backend::Event ev;
    switch (e.type) {
      case SDL_WINDOWEVENT: {
        NoteOutput(e.window);
        bool known;
        ev = WindowEvent(e.window, &known);
        if (!known) continue;
        if (ev.kind == backend::EventKind::kMoved || ev.kind == backend::EventKind::kResized) {
          ev.x = FromNative(ev.x);
          ev.y = FromNative(ev.y);
        }
        if (ev.kind == backend::EventKind::kFocusGained) active_ = ev.window;
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        ev.kind = backend::EventKind::kKey;
        ev.window = keyboardWindow(e.key.windowID);
        ev.down = e.type == SDL_KEYDOWN;
        // The text a key typed follows its press.
        if (ev.down && i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT) {
          ev.text = events[i + 1].text.text;
          ++i;
        }
        VirtualKey key = VirtualKeyOf(e.key.keysym);
        if (!key.vk && ev.text.empty()) continue;
        ev.vk = key.vk;
        ev.extended = key.extended;
        ev.repeat = e.key.repeat != 0;
        // Text typed with AltGr is text, as on the platform, where AltGr is
        // Ctrl+Alt: not a system key.
        const Uint16 mod = e.key.keysym.mod;
        const bool altGr = (mod & KMOD_RALT) && !ev.text.empty() &&
                           (wayland_ ? ThirdLevelText(e.key.keysym, ev.text) : RightAltIsAltGr());
        ev.alt = (mod & KMOD_LALT) || ((mod & KMOD_RALT) && !altGr);
        break;
      }
      case SDL_TEXTINPUT:
        ev.kind = backend::EventKind::kText;
        ev.window = keyboardWindow(e.text.windowID);
        ev.text = e.text.text;
        break;
      case SDL_TEXTEDITING:
        // Where the input method leaves its composition to the program
        // (text-input-v3 on Wayland): SDL's IBus and Fcitx show their own.
        ev.kind = backend::EventKind::kComposition;
        ev.window = keyboardWindow(e.edit.windowID);
        ev.text = e.edit.text;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) continue;
        ev.kind = backend::EventKind::kMouseButton;
        ev.window = e.button.windowID;
        ev.down = e.type == SDL_MOUSEBUTTONDOWN;
        ev.x = FromNative(e.button.x);
        ev.y = FromNative(e.button.y);
        break;
      case SDL_MOUSEMOTION:
        ev.kind = backend::EventKind::kMouseMove;
        ev.window = e.motion.windowID;
        ev.x = FromNative(e.motion.x);
        ev.y = FromNative(e.motion.y);
        break;
      default:
        continue;  // SDL_QUIT included: the program ends by its own window's Close
    }
    out->push_back(std::move(ev));
  }
}

}  // namespace standin::sdl
