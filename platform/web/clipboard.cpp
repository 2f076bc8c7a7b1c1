// The clipboard: the text the program set, or the page's last paste.
#include <emscripten.h>

#include "web/web_backend.h"

extern "C" {
// library_web.js, carried out on the browser's main thread.
void standin_web_clipboard_write(const char* utf8);
}

namespace standin::web {

using backend::Event;

void WebBackend::Pasted(std::string utf8) {
  {
    std::lock_guard<std::mutex> guard(clipboardMutex_);
    clipboard_ = std::move(utf8);
  }
  {
    std::lock_guard<std::mutex> guard(inputMutex_);
    if (!heldForPaste_) return;
    input_.push_back(*heldForPaste_);
    heldForPaste_.reset();
  }
  inputArrived_.notify_one();
}

bool WebBackend::SetClipboardText(const std::string& utf8) {
  {
    std::lock_guard<std::mutex> guard(clipboardMutex_);
    clipboard_ = utf8;
  }
  standin_web_clipboard_write(utf8.c_str());
  return true;
}

std::optional<std::string> WebBackend::ClipboardText() {
  std::lock_guard<std::mutex> guard(clipboardMutex_);
  return clipboard_;
}

}  // namespace standin::web

// Called by library_web.js on the browser's main thread.
extern "C" {
EMSCRIPTEN_KEEPALIVE void standin_web_paste(const char* utf8) {
  standin::web::WebBackend::Instance().Pasted(utf8 ? utf8 : "");
}
}
