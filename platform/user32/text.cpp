/*
 * Opens faces through the backend and measures and draws ANSI text with them, converting it to
 * UTF-8 on the way. Faces and their metrics sit in one process-wide cache behind a mutex and are
 * never dropped from it, which lets a face pointer double as a font handle. A null face is
 * accepted throughout: it measures zero and draws nothing.
 */
#include "user32/text.h"

#include "user32/codepage_1252.h"

#include <map>
#include <mutex>
#include <utility>

namespace standin::text {
namespace {

// Faces live until the process ends: controls and menus of every thread draw
// with them, and the platform's stock fonts are never freed either.
struct FaceCache {
  std::mutex lock;
  std::map<std::pair<std::string, int>, Face*> faces;
  std::map<Face*, Metrics> metrics;
};

FaceCache& Cache() {
  static FaceCache* cache = new FaceCache;  // never destroyed: see above
  return *cache;
}

}  // namespace

Face* OpenFace(const char* family, int points) {
  FaceCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto key = std::make_pair(std::string(family ? family : ""), points);
  auto found = cache.faces.find(key);
  if (found != cache.faces.end()) return found->second;
  // The lock stays held during the opening, so two threads asking for the same family and size
  // cannot both open it.
  Face* face = backend::TheBackend().OpenFace(key.first, points);
  // A failure is remembered too: looking again would only fail again.
  cache.faces.emplace(std::move(key), face);
  return face;
}

Metrics FaceMetrics(Face* face) {
  if (!face) return Metrics{0, 0};
  FaceCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto found = cache.metrics.find(face);
  if (found != cache.metrics.end()) return found->second;
  Metrics metrics = backend::TheBackend().Metrics(face);
  cache.metrics.emplace(face, metrics);
  return metrics;
}

int LineHeight(Face* face) { return face ? FaceMetrics(face).height : 0; }

Face* FaceFromHandle(const void* handle) {
  if (!handle) return nullptr;
  FaceCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  // The handle is compared and never dereferenced, since a caller may pass a value that is no
  // face; failed openings are stored as null and skipped.
  for (const auto& entry : cache.faces) {
    if (entry.second && entry.second == handle) return entry.second;
  }
  return nullptr;
}

std::string AnsiToUtf8(std::string_view ansi) { return cp1252::ToUtf8(ansi); }

std::string Utf8ToAnsi(std::string_view utf8) { return cp1252::FromUtf8(utf8); }

int TextWidth(Face* face, std::string_view ansi) {
  if (!face || ansi.empty()) return 0;
  return backend::TheBackend().TextWidth(face, AnsiToUtf8(ansi));
}

void DrawText(SDL_Surface* target, Face* face, std::string_view ansi, int x, int y,
              COLORREF color) {
  if (!face || ansi.empty()) return;
  // The backend takes 0xRRGGBB, while a COLORREF has red lowest: RGB(255, 128, 0) is stored as
  // 0x0080FF and becomes 0xFF8000.
  uint32_t rgb = static_cast<uint32_t>(GetRValue(color)) << 16 |
                 static_cast<uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
  backend::Image image = backend::TheBackend().RenderText(face, AnsiToUtf8(ansi), rgb);
  if (image.argb.empty()) return;
  // The surface borrows the image's pixels without copying them, so `image` must outlive it.
  SDL_Surface* rendered = SDL_CreateRGBSurfaceWithFormatFrom(
      image.argb.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!rendered) return;
  // Blending uses the rendered alpha, so what is already on the target shows through around the
  // glyphs.
  SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
  SDL_Rect place{x, y, image.width, image.height};
  SDL_BlitSurface(rendered, nullptr, target, &place);
  SDL_FreeSurface(rendered);
}

}  // namespace standin::text
