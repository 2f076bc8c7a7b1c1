// Assistive technology in the browser: the page holds an accessible mirror
// of each dialog (library_web.js), told here what the dialog shows, and a
// reading of the full screen's text out of the pieces copied onto it; what
// assistive technology does to the mirror (a button pressed, a control
// focused) comes back as events.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "web/web_backend.h"

extern "C" {
// library_web.js, carried out on the browser's main thread; each frees what
// it is given.
void standin_web_describe(unsigned window, char* json);
void standin_web_screen_pieces(int* pieces, int count, int visible);
void standin_web_screen_flipped();
}

namespace standin::web {
namespace {

using backend::AccessibleControl;

void AppendQuoted(std::string* out, const std::string& utf8) {
  *out += '"';
  for (unsigned char c : utf8) {
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      *out += escaped;
    } else {
      *out += static_cast<char>(c);
    }
  }
  *out += '"';
}

const char* RoleName(AccessibleControl::Role role) {
  switch (role) {
    case AccessibleControl::Role::kStatic:
      return "static";
    case AccessibleControl::Role::kEdit:
      return "edit";
    case AccessibleControl::Role::kButton:
      return "button";
    case AccessibleControl::Role::kOther:
      break;
  }
  return "other";
}

char* Copy(const std::string& s) {
  char* copy = static_cast<char*>(std::malloc(s.size() + 1));
  if (copy) std::memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

}  // namespace

void WebBackend::Describe(backend::NativeWindow window, const backend::AccessibleWindow& what) {
  if (!started_) return;
  const Window* w = Find(window);
  std::string json = "{";
  if (what.dialog && w) {
    json += "\"title\":";
    AppendQuoted(&json, what.title);
    json += ",\"x\":" + std::to_string(InsideLeft(*w)) + ",\"y\":" + std::to_string(InsideTop(*w)) +
            ",\"width\":" + std::to_string(w->width) + ",\"height\":" + std::to_string(w->height) +
            ",\"controls\":[";
    bool first = true;
    for (const AccessibleControl& c : what.controls) {
      if (!first) json += ',';
      first = false;
      json += "{\"role\":\"";
      json += RoleName(c.role);
      json += "\",\"id\":" + std::to_string(c.id) + ",\"x\":" + std::to_string(c.x) +
              ",\"y\":" + std::to_string(c.y) + ",\"width\":" + std::to_string(c.width) +
              ",\"height\":" + std::to_string(c.height) +
              ",\"focused\":" + (c.focused && focus_ == window ? "true" : "false") +
              ",\"multiline\":" + (c.multiline ? "true" : "false") +
              ",\"default\":" + (c.defaultButton ? "true" : "false") +
              ",\"disabled\":" + (c.disabled ? "true" : "false") +
              ",\"selectionStart\":" + std::to_string(c.selectionStart) +
              ",\"selectionEnd\":" + std::to_string(c.selectionEnd) + ",\"text\":";
      AppendQuoted(&json, c.text);
      json += '}';
    }
    json += ']';
  }
  json += '}';
  if (char* copy = Copy(json)) standin_web_describe(window, copy);
}

void WebBackend::ScreenPieces(const std::vector<backend::ScreenPiece>& pieces, bool visible) {
  if (!started_ || pieces.empty()) return;
  int* flat = static_cast<int*>(std::malloc(pieces.size() * 7 * sizeof(int)));
  if (!flat) return;
  int* p = flat;
  for (const backend::ScreenPiece& piece : pieces) {
    *p++ = static_cast<int>(piece.source);
    *p++ = piece.sourceX;
    *p++ = piece.sourceY;
    *p++ = piece.width;
    *p++ = piece.height;
    *p++ = piece.x;
    *p++ = piece.y;
  }
  standin_web_screen_pieces(flat, static_cast<int>(pieces.size()), visible ? 1 : 0);
}

void WebBackend::ScreenFlipped() {
  if (started_) standin_web_screen_flipped();
}

void WebBackend::AccessiblyAsked(backend::NativeWindow window, int control, bool press) {
  backend::Event e;
  e.kind = press ? backend::EventKind::kPressed : backend::EventKind::kFocusAsked;
  e.window = window;
  e.control = control;
  PushInput(e);
}

}  // namespace standin::web

// Called by library_web.js on the browser's main thread: assistive
// technology pressed (`press`) or focused a control of the mirror.
extern "C" EMSCRIPTEN_KEEPALIVE void standin_web_accessible_action(unsigned window, int control,
                                                                   int press) {
  standin::web::WebBackend::Instance().AccessiblyAsked(window, control, press != 0);
}
