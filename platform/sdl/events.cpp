// SDL's events as window messages: keys to the focus window, mouse buttons
// to the window under the mouse, the close box as Close.
#include <SDL.h>

#include <vector>

#include "sdl/keymap.h"
#include "sdl/native_windows.h"
#include "sdl/text.h"
#include "sdl/video.h"
#include "user32/input.h"
#include "user32/message_queue.h"

namespace standin::sdl {
namespace {

// The platform's ANSI text of what a key typed, in the program's code page
// (Windows-1252: a typed euro sign is 0x80).
std::string AnsiOf(const char* utf8) { return text::Utf8ToAnsi(utf8); }

HWND KeyboardWindow(Uint32 windowId) {
  if (HWND hwnd = WindowOfNative(windowId)) return hwnd;
  if (SDL_Window* focus = SDL_GetKeyboardFocus())
    if (HWND hwnd = WindowOfNative(SDL_GetWindowID(focus))) return hwnd;
  return ActiveNativeWindow();
}

void OnWindowEvent(const SDL_WindowEvent& e) {
  HWND hwnd = WindowOfNative(e.windowID);
  if (!hwnd) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      user32::CloseEvent(hwnd);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      user32::ExposeEvent(hwnd);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (SDL_Window* native = SDL_GetWindowFromID(e.windowID)) NoteActiveNativeWindow(native);
      user32::FocusGainedEvent(hwnd);
      break;
    case SDL_WINDOWEVENT_MOVED:
      user32::MovedEvent(hwnd, e.data1, e.data2);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      user32::ResizedEvent(hwnd, e.data1, e.data2);
      break;
    default:
      break;
  }
}

}  // namespace

void PumpEvents() {
  if (!VideoStarted() || !user32::OnSdlThread()) return;
  SDL_PumpEvents();
  std::vector<SDL_Event> events;
  SDL_Event batch[64];
  int count;
  while ((count = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0)
    events.insert(events.end(), batch, batch + count);
  for (size_t i = 0; i < events.size(); ++i) {
    const SDL_Event& e = events[i];
    switch (e.type) {
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        HWND hwnd = KeyboardWindow(e.key.windowID);
        bool down = e.type == SDL_KEYDOWN;
        std::string text;
        // The text a key typed follows its press.
        if (down && i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT) {
          text = AnsiOf(events[i + 1].text.text);
          ++i;
        }
        VirtualKey key = VirtualKeyOf(e.key.keysym);
        if (!key.vk && text.empty()) break;
        if (!key.vk) key.vk = 0xE7;  // VK_PACKET: a character without a key of its own
        bool alt = e.key.keysym.mod & KMOD_ALT;
        user32::KeyEvent(hwnd, key.vk, down, e.key.repeat != 0, key.extended, alt, text);
        break;
      }
      case SDL_TEXTINPUT: {
        // Text without a key press (an input method's, say).
        HWND hwnd = KeyboardWindow(e.text.windowID);
        if (hwnd) user32::KeyEvent(hwnd, 0xE7, true, false, false, false, AnsiOf(e.text.text));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
          if (HWND hwnd = WindowOfNative(e.button.windowID))
            user32::MouseButtonEvent(hwnd, e.button.x, e.button.y, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEMOTION:
        if (HWND hwnd = WindowOfNative(e.motion.windowID))
          user32::MouseMoveEvent(hwnd, e.motion.x, e.motion.y);
        break;
      default:
        break;  // SDL_QUIT included: the program ends by its own window's Close
    }
  }
}

}  // namespace standin::sdl
