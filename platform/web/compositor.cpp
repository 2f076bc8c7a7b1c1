// Presenting: each window's frame, and the screen composed of the windows
// shown with their decorations, handed to the browser's main thread.
#include <emscripten.h>

#include <algorithm>
#include <cstring>

#include "present/pixel_surface.h"
#include "present/placement.h"
#include "web/decoration.h"
#include "web/screen_pixels.h"
#include "web/web_backend.h"

extern "C" {
// library_web.js: the browser's main thread puts the ready screen on the
// canvas (the caller does not wait); `asked`, when the stand-in was asked
// for the Present that made it, is for the measurements.
void standin_web_frame_ready(double asked);
}

namespace standin::web {
namespace {

using present::SurfacePtr;

Uint32 Rgba(const SDL_Surface* s, uint32_t rgb) {
  return SDL_MapRGB(s->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb));
}

}  // namespace

bool WebBackend::PrepareFrame(backend::NativeWindow window) {
  Window* w = Find(window);
  if (!w) return false;
  if (w->frameWidth != w->width || w->frameHeight != w->height) {
    w->frame.assign(size_t(w->width) * w->height, 0xFF000000u);
    w->frameWritten = false;
    w->frameFill.reset();
    w->frameWidth = w->width;
    w->frameHeight = w->height;
  }
  return true;
}

void WebBackend::PutPixels(backend::NativeWindow window, const backend::PixelView& pixels) {
  Window* w = Find(window);
  if (!w || w->frame.empty()) return;
  w->frameFill.reset();
  if (pixels.pixels && pixels.bitsPerPixel == 32 && pixels.width == w->frameWidth &&
      pixels.height == w->frameHeight && pixels.redMask == 0xFF0000 && pixels.greenMask == 0xFF00 &&
      pixels.blueMask == 0xFF && pixels.alphaMask == 0) {
    // Windows' own order (a DirectDraw surface, a window's canvas): one
    // SIMD pass into the canvas's order.
    const auto* rows = static_cast<const uint8_t*>(pixels.pixels);
    for (int y = 0; y < pixels.height; ++y) {
      XrgbToRgba(reinterpret_cast<const uint32_t*>(rows + size_t(y) * pixels.pitch),
                 reinterpret_cast<uint8_t*>(w->frame.data() + size_t(y) * w->frameWidth),
                 size_t(pixels.width));
    }
    w->frameWritten = true;
    return;
  }
  SurfacePtr frame(SDL_CreateRGBSurfaceWithFormatFrom(w->frame.data(), w->frameWidth,
                                                      w->frameHeight, 32, w->frameWidth * 4,
                                                      SDL_PIXELFORMAT_ABGR8888));
  w->frameWritten = present::PutPixels(pixels, frame.get());
  if (w->frameWritten) MakeOpaque(w->frame.data(), w->frame.size());
}

void WebBackend::FillFrame(backend::NativeWindow window, uint32_t rgb) {
  Window* w = Find(window);
  if (!w) return;
  FillRgba(reinterpret_cast<uint8_t*>(w->frame.data()), w->frame.size(), rgb & 0xFFFFFF);
  w->frameWritten = true;
  w->frameFill = rgb & 0xFFFFFF;
}

void WebBackend::Present(backend::NativeWindow window) {
  presentAsked_ = emscripten_get_now();
  Window* w = Find(window);
  if (!w) return;
  // The frame, not a copy of it (8 MB at 1920 x 1080), when it was written
  // whole; unwritten, it is what was shown last, unless it was made anew.
  // Filled again with the colour it shows, the screen stays as it is.
  const bool same = w->frameWritten && w->frameFill && w->frameFill == w->shownFill &&
                    w->shownFrame.size() == w->frame.size();
  if (same) {
    // The shown frame already holds that colour.
  } else if (w->frameWritten && w->shownFrame.size() == w->frame.size()) {
    std::swap(w->frame, w->shownFrame);
    w->shownFill = w->frameFill;
  } else if (w->frameWritten || w->shownFrame.size() != w->frame.size()) {
    w->shownFrame = w->frame;
    w->shownFill = w->frameWritten ? w->frameFill : std::nullopt;
  }
  w->frameWritten = false;
  w->frameFill.reset();
  if (w->shown && !(same && composed_ && !dirty_)) Compose();
}

void WebBackend::DrawDecoration(SDL_Surface* screen, const Window& w) {
  SDL_Rect outer{w.x, w.y, OuterWidth(w), OuterHeight(w)};
  SDL_FillRect(screen, &outer, Rgba(screen, kFrameEdge));
  SDL_Rect frame{outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2};
  SDL_FillRect(screen, &frame, Rgba(screen, kFrameColour));
  SDL_Rect caption{w.x + kBorder, w.y + kBorder, w.width, kCaption - 1};
  SDL_FillRect(screen, &caption, Rgba(screen, w.id == focus_ ? kActiveCaption : kInactiveCaption));
  if (!captionFace_) captionFace_ = OpenFace("MS Sans Serif", 8);
  if (captionFace_ && !w.title.empty()) {
    backend::Image text = RenderText(captionFace_, w.title, kCaptionText);
    if (!text.argb.empty()) {
      SurfacePtr glyphs(SDL_CreateRGBSurfaceWithFormatFrom(
          text.argb.data(), text.width, text.height, 32, text.width * 4, SDL_PIXELFORMAT_ARGB8888));
      SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_BLEND);
      SDL_Rect place{caption.x + 3, caption.y + (caption.h - text.height) / 2, 0, 0};
      SDL_Rect clip{caption.x, caption.y, caption.w - kCloseSize - 4, caption.h};
      SDL_SetClipRect(screen, &clip);
      SDL_BlitSurface(glyphs.get(), nullptr, screen, &place);
      SDL_SetClipRect(screen, nullptr);
    }
  }
  // The close box: a raised button with a cross.
  SDL_Rect box{caption.x + caption.w - kCloseSize - 2, caption.y + 2, kCloseSize, kCaption - 5};
  SDL_FillRect(screen, &box, Rgba(screen, kFrameColour));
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
  SendTextAreas();  // windows may have moved, shown or taken the keyboard
  const int width = mode_.width, height = mode_.height;
  back_.resize(size_t(width) * height * 4);
  SurfacePtr screen(SDL_CreateRGBSurfaceWithFormatFrom(back_.data(), width, height, 32, width * 4,
                                                       SDL_PIXELFORMAT_ABGR8888));
  if (!screen) return;
  // Only what is above the topmost window covering the whole screen shows.
  size_t first = 0;
  for (size_t i = order_.size(); i-- > 0;) {
    const Window& w = windows_[order_[i]];
    if (w.shown && !w.decorated && w.x <= 0 && w.y <= 0 && w.x + w.width >= width &&
        w.y + w.height >= height && !w.shownFrame.empty()) {
      first = i;
      break;
    }
  }
  if (first == 0) FillRgba(back_.data(), size_t(width) * height, kDesktopColour);
  for (size_t i = first; i < order_.size(); ++i) {
    Window& w = windows_[order_[i]];
    if (!w.shown) continue;
    if (i == first && w.x == 0 && w.y == 0 && w.frameWidth == width && w.frameHeight == height &&
        !w.decorated && !w.shownFrame.empty()) {
      // A window that is the whole screen (full screen): its pixels as they are.
      std::memcpy(back_.data(), w.shownFrame.data(), w.shownFrame.size() * 4);
      continue;
    }
    if (w.decorated) DrawDecoration(screen.get(), w);
    SDL_Rect inside{InsideLeft(w), InsideTop(w), w.width, w.height};
    if (w.shownFrame.empty()) {
      SDL_FillRect(screen.get(), &inside, Rgba(screen.get(), 0));
      continue;
    }
    // The window's pixels, row by row.
    const int left = std::max(0, inside.x), right = std::min(width, inside.x + w.frameWidth);
    const int top = std::max(0, inside.y), bottom = std::min(height, inside.y + w.frameHeight);
    for (int y = top; y < bottom && left < right; ++y) {
      std::memcpy(back_.data() + (size_t(y) * width + left) * 4,
                  w.shownFrame.data() + size_t(y - inside.y) * w.frameWidth + (left - inside.x),
                  size_t(right - left) * 4);
    }
  }
  {
    std::lock_guard<std::mutex> guard(frameMutex_);
    std::swap(back_, ready_);
    readyAsked_ = presentAsked_;
    readyWidth_ = width;
    readyHeight_ = height;
    fresh_ = true;
  }
  composed_ = true;
  standin_web_frame_ready(presentAsked_);
}

const uint8_t* WebBackend::TakeFrame(int* width, int* height, double* presented) {
  std::unique_lock<std::mutex> guard(frameMutex_, std::try_to_lock);
  if (!guard.owns_lock() || !fresh_) return nullptr;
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

}  // namespace standin::web

// Called by library_web.js on the browser's main thread.
extern "C" {
EMSCRIPTEN_KEEPALIVE const uint8_t* standin_web_take_frame(int* size, double* presented) {
  return standin::web::WebBackend::Instance().TakeFrame(&size[0], &size[1], presented);
}
}

// The presenting rule for the page, which places the canvas by it
// (page.js): one field of the placement (0 x, 1 y, 2 width, 3 height,
// 4 factor), on any thread.
extern "C" {
EMSCRIPTEN_KEEPALIVE int standin_web_place(int pictureWidth, int pictureHeight, int targetWidth,
                                           int targetHeight, int logicalWidth, int logicalHeight,
                                           int field) {
  const standin::present::Placement p = standin::present::Place(
      pictureWidth, pictureHeight, targetWidth, targetHeight, logicalWidth, logicalHeight);
  const int fields[5] = {p.x, p.y, p.width, p.height, p.factor};
  return field >= 0 && field < 5 ? fields[field] : 0;
}
}
