// Input from the page: html5.h's key, mouse and full-screen callbacks on the
// browser's main thread, queued for the UI thread, which routes them to
// windows (window_manager.cpp).
#include <emscripten/html5.h>
#include <windows.h>

#include <cstring>

#include "web/keys.h"
#include "web/web_backend.h"

extern "C" {
// library_web.js, on the browser's main thread: a point of the page in
// screen pixels; 0 when the canvas has no size.
int standin_web_screen_point(double clientX, double clientY, int* point);
}

namespace standin::web {
namespace {

using backend::Event;
using backend::EventKind;

// html5.h's key events, on the browser's main thread.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
  auto* self = static_cast<WebBackend*>(data);
  if (type == EMSCRIPTEN_EVENT_KEYPRESS) return EM_TRUE;  // keydown carries the text
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (std::strcmp(e->code, "Escape") == 0) self->EscapeHeld(down);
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
  const size_t sequence = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
  // AltGr is Ctrl+Alt where the browser follows the platform: its text is
  // text, and no system key.
  const bool altGr = e->ctrlKey && e->altKey;
  if (down && length > 0 && length == sequence && (altGr || !e->ctrlKey) && !e->metaKey)
    event.text = e->key;
  if (altGr && !event.text.empty()) event.alt = false;
  // A key an input method or a dead key composes with (named "Process" or
  // "Dead", or keyCode 229): its text comes as input of the page's editable
  // element, so the key types none here, and the browser must go on with it.
  if (e->keyCode == 229 || std::strcmp(e->key, "Process") == 0 ||
      std::strcmp(e->key, "Dead") == 0) {
    event.text.clear();
    if (event.vk) self->PushInput(event);
    return EM_FALSE;
  }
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

// The mouse, and a tap on a touch screen (which the browser gives as a
// mouse's move, press and release at the tapped point): its place in screen
// pixels, wherever the page has placed and scaled the canvas.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto* self = static_cast<WebBackend*>(data);
  if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
  int point[2];
  if (!standin_web_screen_point(e->clientX, e->clientY, point)) return EM_FALSE;
  Event event;
  event.kind = type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EventKind::kMouseMove : EventKind::kMouseButton;
  event.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  event.x = point[0];
  event.y = point[1];
  self->PushInput(event);
  return EM_TRUE;
}

EM_BOOL OnFullScreen(int, const EmscriptenFullscreenChangeEvent* e, void* data) {
  if (!e->isFullscreen) static_cast<WebBackend*>(data)->LeftFullScreen();
  return EM_FALSE;
}

}  // namespace

void WebBackend::ListenForInput() {
  const auto thread = EM_CALLBACK_THREAD_CONTEXT_MAIN_BROWSER_THREAD;
  const char* doc = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  emscripten_set_keydown_callback_on_thread(doc, this, true, OnKey, thread);
  emscripten_set_keyup_callback_on_thread(doc, this, true, OnKey, thread);
  emscripten_set_mousedown_callback_on_thread("#screen", this, true, OnMouse, thread);
  emscripten_set_mouseup_callback_on_thread(doc, this, true, OnMouse, thread);
  emscripten_set_mousemove_callback_on_thread(doc, this, true, OnMouse, thread);
  emscripten_set_fullscreenchange_callback_on_thread(doc, this, true, OnFullScreen, thread);
}

void WebBackend::PushInput(const Event& event) {
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    // A key held for a paste that never came (nothing to paste) goes first.
    if (heldForPaste_) {
      input_.push_back(*heldForPaste_);
      heldForPaste_.reset();
    }
    input_.push_back(event);
  }
  inputArrived_.notify_one();
}

void WebBackend::HoldForPaste(const Event& event) {
  std::lock_guard<std::mutex> guard(inputMutex_);
  if (heldForPaste_) input_.push_back(*heldForPaste_);
  heldForPaste_ = event;
}

void WebBackend::LeftFullScreen() {
  // Leaving full screen (Escape where the browser keeps it, a phone's back
  // gesture, the browser's own controls) is the user's Escape; but not
  // where the keyboard is locked and Escape is held to leave, as that
  // Escape has reached the program already.
  if (keyboardLock_ && escapeHeld_) return;
  Event e;
  e.kind = EventKind::kKey;
  e.vk = VK_ESCAPE;
  e.down = true;
  PushInput(e);
  e.down = false;
  PushInput(e);
}

}  // namespace standin::web
