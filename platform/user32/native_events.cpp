#include "user32/native_events.h"

#include <strings.h>

#include <string>
#include <vector>

#include "user32/input.h"
#include "user32/message_queue.h"
#include "user32/screen_hooks.h"
#include "user32/text.h"
#include "user32/text_areas.h"
#include "user32/window_table.h"

namespace standin::user32 {
namespace {

// The platform's ANSI text of what a key typed, in the program's code page
// (Windows-1252: a typed euro sign is 0x80).
std::string AnsiOf(const std::string& utf8) { return text::Utf8ToAnsi(utf8); }

// VK_PACKET: a character without a key of its own.
constexpr UINT kPacket = 0xE7;

void Deliver(const backend::Event& e) {
  HWND hwnd = WindowOfNative(e.window);
  using backend::EventKind;
  switch (e.kind) {
    case EventKind::kClose:
      if (hwnd) CloseEvent(hwnd);
      break;
    case EventKind::kExposed:
      if (hwnd) ExposeEvent(hwnd);
      break;
    case EventKind::kFocusGained:
      if (hwnd) FocusGainedEvent(hwnd);
      break;
    case EventKind::kMoved:
      if (hwnd) MovedEvent(hwnd, e.x, e.y);
      break;
    case EventKind::kResized:
      if (hwnd) ResizedEvent(hwnd, e.x, e.y);
      break;
    case EventKind::kKey:
      // Alt+Enter is the stand-in's own: exclusive mode between full screen
      // and a window. The program never sees it, as it never sees the
      // window manager's keys.
      if (e.vk == VK_RETURN && e.alt && backend::TheBackend().ShowsWindowed()) {
        if (e.down && !e.repeat) SwitchScreenTarget();
        break;
      }
      // A key for no window still counts for the keyboard's state.
      KeyEvent(hwnd, e.vk ? e.vk : kPacket, e.down, e.repeat, e.extended, e.alt, AnsiOf(e.text));
      break;
    case EventKind::kText:
      if (hwnd) KeyEvent(hwnd, kPacket, true, false, false, false, AnsiOf(e.text));
      break;
    case EventKind::kComposition:
      if (hwnd) NoteComposition(hwnd, AnsiOf(e.text));
      break;
    case EventKind::kMouseButton:
      if (hwnd) MouseButtonEvent(hwnd, e.x, e.y, e.down);
      break;
    case EventKind::kMouseMove:
      if (hwnd) MouseMoveEvent(hwnd, e.x, e.y);
      break;
    case EventKind::kPressed:
    case EventKind::kFocusAsked:
      if (HWND control = hwnd ? GetDlgItem(hwnd, e.control) : nullptr) {
        // As the platform's accessibility proxies do: a button's default
        // action is its click; a control is focused as the dialog manager
        // focuses it (an edit box's text selected, as Tab does).
        char name[16] = "";
        GetClassNameA(control, name, sizeof name);
        if (e.kind == EventKind::kPressed && strcasecmp(name, "Button") == 0) {
          PostMessageA(control, BM_CLICK, 0, 0);
        } else {
          PostMessageA(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
        }
      }
      break;
  }
}

}  // namespace

HWND WindowOfNative(backend::NativeWindow native) {
  if (!native) return nullptr;
  Guard guard(Lock());
  for (auto& window : AllWindowsLocked())
    if (window->native == native) return window->handle;
  return nullptr;
}

void PumpBackendEvents() {
  backend::Backend& b = backend::TheBackend();
  if (!b.Started() || !OnUiThread()) return;
  std::vector<backend::Event> events;
  b.TakeEvents(&events);
  for (const backend::Event& e : events) Deliver(e);
}

}  // namespace standin::user32
