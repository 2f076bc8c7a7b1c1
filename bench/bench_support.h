// What the benchmarks share: the assets in a scratch working directory, a
// DirectDraw object, a 1023-character text laid out as PrintText lays it.
#pragma once

#include <string>
#include <vector>

#include "ddraw_support.h"
#include "font/BitmapFont.h"
#include "test_files.h"

namespace bench {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Copies the four assets into a fresh working directory for the process.
void UseAssets();

// 1023 characters of typical text: words of capitals and digits, blanks and
// a line feed every 60 characters or so, so that it fills the screen.
std::string TypicalText();

struct PlacedGlyph {
  RECT source;
  int x, y;
};
// Where PrintText puts each drawn glyph of `text` at (x, y).
std::vector<PlacedGlyph> Layout(const BitmapFont& font, const std::string& text, int x, int y);

}  // namespace bench
