// Text for the stand-in's own drawing (dialogs, controls, the menu bar):
// TrueType faces through SDL2_ttf, found by fontconfig.
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <string_view>

namespace standin::text {

// The face fontconfig gives for `family` (say "MS Sans Serif", which it
// resolves to a sans-serif face) at `points` on a 96-dpi screen. Kept open for
// the life of the process; null when no face can be opened.
TTF_Font* OpenFace(const char* family, int points);

struct Metrics {
  int averageCharWidth;  // as the platform computes it for dialog base units
  int height;            // line height in pixels
};
Metrics FaceMetrics(TTF_Font* face);

// A window's font handle (the HFONT of WM_SETFONT) is a face that OpenFace
// returned; this gives the face back, or null for a handle that is none.
TTF_Font* FaceFromHandle(const void* handle);

// Window texts are ANSI (Windows-1252); SDL2_ttf takes UTF-8.
std::string AnsiToUtf8(std::string_view ansi);
// Text from SDL (the clipboard) into the ANSI code page; a character it lacks
// becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// The width in pixels of the ANSI text `ansi` in `face`; 0 without a face.
int TextWidth(TTF_Font* face, std::string_view ansi);

}  // namespace standin::text
