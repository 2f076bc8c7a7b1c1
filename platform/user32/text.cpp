#include "user32/text.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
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

// SDL_iconv_string (SDL 2.26) can leave its result without a terminating NUL
// when the converted text fills its buffer, so the buffer here is our own. As
// SDL_iconv_string does, a byte that cannot be converted is passed over, and
// the text ends at its first NUL.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
  SDL_iconv_t cd = SDL_iconv_open(to, from);
  if (cd == reinterpret_cast<SDL_iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 2 + 4, '\0');
  const char* in = text.data();
  size_t inLeft = text.size();
  size_t used = 0;
  while (inLeft > 0) {
    char* next = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t result = SDL_iconv(cd, &in, &inLeft, &next, &outLeft);
    used = static_cast<size_t>(next - out.data());
    if (result == SDL_ICONV_E2BIG) {
      out.resize(out.size() * 2);
    } else if (result == SDL_ICONV_EILSEQ) {
      ++in;
      --inLeft;
    } else if (result == SDL_ICONV_EINVAL || result == SDL_ICONV_ERROR) {
      break;
    }
  }
  SDL_iconv_close(cd);
  out.resize(used);
  out.resize(std::strlen(out.c_str()));
  return out;
}

}  // namespace

Face* OpenFace(const char* family, int points) {
  FaceCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  auto key = std::make_pair(std::string(family ? family : ""), points);
  auto found = cache.faces.find(key);
  if (found != cache.faces.end()) return found->second;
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
  for (const auto& entry : cache.faces) {
    if (entry.second && entry.second == handle) return entry.second;
  }
  return nullptr;
}

std::string AnsiToUtf8(std::string_view ansi) {
  bool plain = true;
  for (char c : ansi) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain || ansi.empty()) return std::string(ansi);

  if (std::optional<std::string> utf8 = Convert("UTF-8", "WINDOWS-1252", ansi)) return *utf8;
  // Without a converter, read it as Latin-1, which Windows-1252 extends.
  std::string utf8;
  for (char c : ansi) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  bool plain = true;
  for (char c : utf8) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain || utf8.empty()) return std::string(utf8);

  if (std::optional<std::string> ansi = Convert("WINDOWS-1252//TRANSLIT", "UTF-8", utf8))
    return *ansi;
  // Without a converter: ASCII as it is, every other character a '?'.
  std::string ansi;
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ansi += c;
    } else if (byte >= 0xC0) {
      ansi += '?';
    }
  }
  return ansi;
}

int TextWidth(Face* face, std::string_view ansi) {
  if (!face || ansi.empty()) return 0;
  return backend::TheBackend().TextWidth(face, AnsiToUtf8(ansi));
}

void DrawText(SDL_Surface* target, Face* face, std::string_view ansi, int x, int y,
              COLORREF color) {
  if (!face || ansi.empty()) return;
  uint32_t rgb = static_cast<uint32_t>(GetRValue(color)) << 16 |
                 static_cast<uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
  backend::Image image = backend::TheBackend().RenderText(face, AnsiToUtf8(ansi), rgb);
  if (image.argb.empty()) return;
  SDL_Surface* rendered = SDL_CreateRGBSurfaceWithFormatFrom(
      image.argb.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!rendered) return;
  SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
  SDL_Rect place{x, y, image.width, image.height};
  SDL_BlitSurface(rendered, nullptr, target, &place);
  SDL_FreeSurface(rendered);
}

}  // namespace standin::text
