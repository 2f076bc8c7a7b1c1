// Faces are found by fontconfig and opened with SDL2_ttf. The platform's
// dialog faces ("MS Sans Serif" and its kin) are not installed here; they are
// asked for as Arial, whose metric twin Liberation Sans gives dialogs the size
// they have on the platform, and else as whatever sans-serif face fontconfig
// has.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "present/faces.h"
#include "sdl/sdl_backend.h"

namespace standin::sdl {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

TTF_Font* OpenMatch(FcPattern* match, int points) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  return TTF_OpenFontIndexDPI(reinterpret_cast<const char*>(file), points, index,
                              present::kScreenDpi, present::kScreenDpi);
}

// fontconfig's best match first; if SDL2_ttf cannot open that file, the other
// faces in fontconfig's order of preference.
TTF_Font* FindFace(const std::string& family, int points) {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
  if (!pattern) return nullptr;
  if (present::IsDialogFace(family)) {
    for (const char* twin : present::kDialogFaceTwins)
      FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(twin));
  }
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  Pattern best(FcFontMatch(nullptr, pattern.get(), &result));
  if (best) {
    if (TTF_Font* face = OpenMatch(best.get(), points)) return face;
  }
  FontSet all(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
  if (!all) return nullptr;
  for (int i = 0; i < all->nfont; ++i) {
    Pattern candidate(FcFontRenderPrepare(nullptr, pattern.get(), all->fonts[i]));
    if (!candidate) continue;
    if (TTF_Font* face = OpenMatch(candidate.get(), points)) return face;
  }
  return nullptr;
}

// SDL2_ttf keeps state of its own (FreeType's library, each face's glyph
// cache) that must not be used from two threads at once.
std::mutex& TtfLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: faces live on
  return *lock;
}

TTF_Font* Ttf(backend::Face* face) { return reinterpret_cast<TTF_Font*>(face); }

}  // namespace

backend::Face* SdlBackend::OpenFace(const std::string& family, int points) {
  std::lock_guard<std::mutex> guard(TtfLock());
  static bool ready = false;
  if (!ready) {
    if (TTF_Init() != 0) return nullptr;
    ready = true;
  }
  return reinterpret_cast<backend::Face*>(FindFace(family, points));
}

backend::FaceMetrics SdlBackend::Metrics(backend::Face* face) {
  if (!face) return {};
  std::lock_guard<std::mutex> guard(TtfLock());
  int width = 0;
  int height = 0;
  TTF_SizeUTF8(Ttf(face), present::kBaseUnitLetters, &width, &height);
  return backend::FaceMetrics{present::DialogBaseUnit(width), TTF_FontHeight(Ttf(face))};
}

int SdlBackend::TextWidth(backend::Face* face, const std::string& utf8) {
  if (!face || utf8.empty()) return 0;
  std::lock_guard<std::mutex> guard(TtfLock());
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(Ttf(face), utf8.c_str(), &width, &height) != 0) return 0;
  return width;
}

backend::Image SdlBackend::RenderText(backend::Face* face, const std::string& utf8, uint32_t rgb) {
  backend::Image image;
  if (!face || utf8.empty()) return image;
  SDL_Color ink{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                static_cast<Uint8>(rgb), 255};
  SDL_Surface* rendered;
  {
    std::lock_guard<std::mutex> guard(TtfLock());
    rendered = TTF_RenderUTF8_Blended(Ttf(face), utf8.c_str(), ink);
  }
  if (!rendered) return image;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return image;
  image.width = argb->w;
  image.height = argb->h;
  image.argb.resize(static_cast<size_t>(argb->w) * argb->h);
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(image.argb.data() + static_cast<size_t>(y) * argb->w,
                static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                static_cast<size_t>(argb->w) * 4);
  SDL_FreeSurface(argb);
  return image;
}

}  // namespace standin::sdl
