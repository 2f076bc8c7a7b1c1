#include "font/BitmapFont.h"

#include <mmsystem.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/BitmapSurface.h"

namespace {

constexpr char kKeySound[] = "TWSND.wav";
constexpr char kReturnSound[] = "TWENTERSND.wav";
constexpr int kGlyphGap = 4;
constexpr int kLineGap = 4;
constexpr COLORREF kTransparent = 0xFFFFFF;

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Sums in 32-bit two's complement, as the layout's running values are
// 32-bit: absurd rectangles wrap instead of overflowing.
int Add(int a, long long b) { return static_cast<int>(static_cast<uint32_t>(a + b)); }

}  // namespace

BitmapFont::BitmapFont(IDirectDraw* directDraw, HWND window, const char* baseName) {
  char metricsName[256];
  char sheetName[256];
  // A base name too long for the name buffers names no file: the font then
  // has an empty table and no sheet rather than opening a truncated name.
  bool nameFits = baseName && std::strlen(baseName) <= kMaxBaseName;
  if (nameFits) {
    std::snprintf(metricsName, sizeof metricsName, "%s.txt", baseName);
    ReadGlyphMetrics(metricsName, glyphTable);
  } else {
    std::memset(glyphTable, 0, sizeof glyphTable);
  }
  spaceWidth = 18;
  if (nameFits) {
    std::snprintf(sheetName, sizeof sheetName, "%s.bmp", baseName);
    sheetSurface = LoadBitmapSurface(directDraw, sheetName, 0, 0);
  }
  SetSurfaceColorKey(sheetSurface, kTransparent);
  moduleHandle =
      reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(GetWindowLongA(window, GWL_HINSTANCE)));
}

// The sheet surface belongs to the DirectDraw object that made it and goes
// with it.
BitmapFont::~BitmapFont() = default;

void BitmapFont::PlayKeySound(bool isSpace) const {
  if (soundSource == 0) {
    PlaySoundA(kKeySound, nullptr, SND_FILENAME | SND_ASYNC);
  } else if (soundSource == 1 && !isSpace) {
    PlaySoundA(soundName, moduleHandle, SND_RESOURCE | SND_ASYNC);
    PlaySoundA(soundName, nullptr, SND_FILENAME | SND_ASYNC);
  }
}

void BitmapFont::Pause() const {
  if (delayMs >= 0) {
    Sleep(static_cast<DWORD>(delayMs));
  } else if (delayMs == -1) {
    Sleep(static_cast<DWORD>(80 + std::rand() % 50));
  }
}

int BitmapFont::PrintText(IDirectDrawSurface* target, int x, int y, char* text) {
  size_t length = std::strlen(text);
  int advance = 0;
  int lineOffset = 0;
  sourceRect = RECT{0, 0, 0, 0};
  for (char* p = text; *p; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));

  const bool typewriter = typewriterMode == 1;
  for (size_t i = 0; i < length; ++i) {
    if (typewriter && keepTyping && !keepTyping()) break;
    unsigned char byte = static_cast<unsigned char>(text[i]);
    unsigned char previous = i == 0 ? 0 : static_cast<unsigned char>(text[i - 1]);
    const RECT& previousGlyph = glyphTable[previous];

    if (byte == ' ') {
      sourceRect = RECT{0, 0, 0, 0};
      advance = Add(advance, static_cast<long long>(spaceWidth) + Width(previousGlyph));
      if (typewriter) {
        PlayKeySound(true);
        Pause();
      }
    } else if (byte == '\n') {
      advance = 0;
      sourceRect = glyphTable[static_cast<unsigned char>('A')];
      lineOffset = Add(lineOffset, static_cast<long long>(Height(sourceRect)) + kLineGap);
      if (typewriter && soundSource == 0) PlaySoundA(kReturnSound, nullptr, SND_FILENAME);
    } else if (byte >= 0x21 && byte <= 0x7F) {
      advance = Add(advance, static_cast<long long>(Width(previousGlyph)) + kGlyphGap);
      sourceRect = glyphTable[byte];
      if (typewriter) {
        PlayKeySound(false);
        Pause();
      }
      // A font whose sheet did not load has nothing to copy from.
      if (sheetSurface && target) {
        target->BltFast(static_cast<DWORD>(Add(x, advance)), static_cast<DWORD>(Add(y, lineOffset)),
                        sheetSurface, &sourceRect, DDBLTFAST_SRCCOLORKEY);
      }
    }
  }
  return 0;
}
