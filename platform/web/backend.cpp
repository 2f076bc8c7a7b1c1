// The browser backend's start: the page's canvas is the screen, its size
// the desktop's mode.
#include "web/web_backend.h"

#include "web/heap_pages.h"

extern "C" {
// library_web.js, carried out on the browser's main thread.
int standin_web_start(int* sizeAndLock);
void standin_web_screen_size(int* size);
}

namespace standin::web {

WebBackend& WebBackend::Instance() {
  static WebBackend* backend = new WebBackend;  // callbacks may come until the end
  return *backend;
}

bool WebBackend::Start() {
  std::call_once(startOnce_, [this] {
    int sizeAndLock[3] = {0, 0, 0};
    if (!standin_web_start(sizeAndLock) || sizeAndLock[0] <= 0 || sizeAndLock[1] <= 0) return;
    std::call_once(modeOnce_, [&] { mode_ = {sizeAndLock[0], sizeAndLock[1], 32}; });
    keyboardLock_ = sizeAndLock[2] != 0;
    ListenForInput();
    StartAudio();
    startResult_ = true;
    started_ = true;
    // What a program takes until its first full-screen picture: its windows'
    // frames, the screen's compositions, a flip chain and a backdrop.
    MapInHeapAhead(size_t(mode_.width) * mode_.height * 4 * 8);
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
  if (mode_.width <= 0 || mode_.height <= 0) return std::nullopt;
  return mode_;
}

}  // namespace standin::web

namespace standin::backend {
Backend& TheBackend() { return web::WebBackend::Instance(); }
}  // namespace standin::backend
