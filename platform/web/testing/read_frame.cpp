// The test library's look at what a window of the browser backend shows
// (testing/observe.h): the frame it last presented.
#include <algorithm>

#include "testing/observe.h"
#include "web/web_backend.h"

namespace standin::web {

struct FrameReader {
  static backend::Image Read(backend::NativeWindow window) {
    backend::Image image;
    WebBackend::Window* w = WebBackend::Instance().Find(window);
    if (!w || w->shownFrame.empty() || !w->shown) return image;
    image.width = w->frameWidth;
    image.height = w->frameHeight;
    image.argb.resize(w->shownFrame.size());
    std::transform(w->shownFrame.begin(), w->shownFrame.end(), image.argb.begin(),
                   [](uint32_t p) {  // bytes R, G, B, 255 to 0xAARRGGBB
                     return 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
                   });
    return image;
  }
};

}  // namespace standin::web

namespace standin::observe {

backend::Image ReadFrame(backend::NativeWindow window) { return web::FrameReader::Read(window); }

}  // namespace standin::observe
