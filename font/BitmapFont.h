// A bitmap font ready to draw: its glyph table, its colour-keyed glyph
// sheet surface and the settings of the typewriter effect.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include "font/GlyphMetrics.h"

class BitmapFont {
 public:
  // The longest base name whose file names ("<base>.txt", "<base>.bmp") fit
  // the 256-byte name buffers.
  static constexpr size_t kMaxBaseName = 251;

  // Reads "<baseName>.txt" into the glyph table and loads "<baseName>.bmp"
  // as the glyph sheet, with white as its transparent colour. `directDraw`
  // creates the sheet surface; `window` gives the module handle.
  BitmapFont(IDirectDraw* directDraw, HWND window, const char* baseName);
  virtual ~BitmapFont();

  BitmapFont(const BitmapFont&) = delete;
  BitmapFont& operator=(const BitmapFont&) = delete;

  // Draws `text` onto `target` with its first line's top-left at (x, y),
  // upper-casing the text in place; in typewriter mode with key sounds and
  // pauses. Always returns 0.
  int PrintText(IDirectDrawSurface* target, int x, int y, char* text);

  // Typewriter settings, the caller's to set between prints.
  int delayMs = -2;     // pause per glyph and blank; -1 random 80..129 ms; below -1 none
  int soundSource = 2;  // 0 built-in sounds, 1 the sound `soundName`, else silent
  const char* soundName = nullptr;  // borrowed
  int typewriterMode = 0;           // 1 types with sounds and pauses; else draws at once
  // Asked before each character in typewriter mode, when set: false ends the
  // print there, before that character's sound, pause and glyph.
  bool (*keepTyping)() = nullptr;

  HINSTANCE moduleHandle = nullptr;
  int spaceWidth = 0;
  RECT sourceRect{};
  RECT glyphTable[kGlyphCount];
  IDirectDrawSurface* sheetSurface = nullptr;

 private:
  void PlayKeySound(bool isSpace) const;
  void Pause() const;
};
