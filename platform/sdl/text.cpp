// Faces are found by fontconfig and opened once per family and size with
// SDL2_ttf. The platform's dialog faces ("MS Sans Serif" and its kin) are not
// installed here; they are asked for as Arial, whose metric twin Liberation
// Sans gives dialogs the size they have on the platform, and else as whatever
// sans-serif face fontconfig has.
#include "sdl/text.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace standin::text {
namespace {

constexpr unsigned kScreenDpi = 96;

// The platform's user-interface faces, and the faces with their metrics.
constexpr const char* kDialogFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                        "Microsoft Sans Serif"};
constexpr const char* kDialogFaceTwins[] = {"Arial", "Liberation Sans"};

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Faces live until the process ends: controls and menus of every thread draw
// with them, and the platform's stock fonts are never freed either.
struct FaceCache {
  std::mutex lock;
  bool ttfReady = false;
  std::map<std::pair<std::string, int>, TTF_Font*> faces;
};

FaceCache& Cache() {
  static FaceCache* cache = new FaceCache;  // never destroyed: see above
  return *cache;
}

TTF_Font* OpenMatch(FcPattern* match, int points) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  int index = 0;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  return TTF_OpenFontIndexDPI(reinterpret_cast<const char*>(file), points, index, kScreenDpi,
                              kScreenDpi);
}

// fontconfig's best match first; if SDL2_ttf cannot open that file, the other
// faces in fontconfig's order of preference.
TTF_Font* FindFace(const char* family, int points) {
  Pattern pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family ? family : "")));
  if (!pattern) return nullptr;
  for (const char* face : kDialogFaces) {
    if (family && FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(family),
                                     reinterpret_cast<const FcChar8*>(face)) == 0) {
      for (const char* twin : kDialogFaceTwins) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(twin));
      }
    }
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

TTF_Font* OpenFace(const char* family, int points) {
  FaceCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  if (!cache.ttfReady) {
    if (TTF_Init() != 0) return nullptr;
    cache.ttfReady = true;
  }
  auto key = std::make_pair(std::string(family ? family : ""), points);
  auto found = cache.faces.find(key);
  if (found != cache.faces.end()) return found->second;
  TTF_Font* face = FindFace(family, points);
  // A failure is remembered too: looking again would only fail again.
  cache.faces.emplace(std::move(key), face);
  return face;
}

Metrics FaceMetrics(TTF_Font* face) {
  if (!face) return Metrics{0, 0};
  // The platform's dialog base unit: the extent of the 52 letters, averaged
  // and rounded to the nearest pixel as (w / 26 + 1) / 2.
  int width = 0;
  int height = 0;
  TTF_SizeUTF8(face, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &width, &height);
  return Metrics{(width / 26 + 1) / 2, TTF_FontHeight(face)};
}

TTF_Font* FaceFromHandle(const void* handle) {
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

int TextWidth(TTF_Font* face, std::string_view ansi) {
  if (!face || ansi.empty()) return 0;
  int width = 0;
  int height = 0;
  if (TTF_SizeUTF8(face, AnsiToUtf8(ansi).c_str(), &width, &height) != 0) return 0;
  return width;
}

}  // namespace standin::text
