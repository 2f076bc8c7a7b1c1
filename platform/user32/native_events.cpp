#include "user32/native_events.h"

#include <string>
#include <vector>

#include "user32/input.h"
#include "user32/message_queue.h"
#include "user32/window_table.h"

namespace standin::user32 {
namespace {

// The platform's ANSI text of what a key typed (Latin-1, which the program's
// code page agrees with for every character it can show).
std::string AnsiOf(const std::string& utf8) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.c_str()); *p;) {
    unsigned c = *p;
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned code = extra == 0 ? c : extra == 1 ? c & 0x1F : extra == 2 ? c & 0x0F : c & 0x07;
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) code = code << 6 | (*p & 0x3F);
    out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
  }
  return out;
}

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
      // A key for no window still counts for the keyboard's state.
      KeyEvent(hwnd, e.vk ? e.vk : kPacket, e.down, e.repeat, e.extended, e.alt, AnsiOf(e.text));
      break;
    case EventKind::kText:
      if (hwnd) KeyEvent(hwnd, kPacket, true, false, false, false, AnsiOf(e.text));
      break;
    case EventKind::kMouseButton:
      if (hwnd) MouseButtonEvent(hwnd, e.x, e.y, e.down);
      break;
    case EventKind::kMouseMove:
      if (hwnd) MouseMoveEvent(hwnd, e.x, e.y);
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
