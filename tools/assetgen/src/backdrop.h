// What the sheet shows around the glyphs: it is also the program's backdrop, stretched over
// the whole screen, so the sheet is dressed as a page of typing paper with the font's
// specimen card lying on it.
#pragma once

#include "image.h"

namespace assetgen {

struct Rect {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

// Warm paper over the whole picture: a soft vignette, cloudy fibres and a fine grain.
void PaintPaper(Image& sheet);

// A white card with a thin edge and a soft shadow to its lower right.
void PaintCard(Image& sheet, const Rect& card);

// A thin horizontal rule from x0 to x1 (exclusive) on row y.
void PaintRule(Image& sheet, int x0, int x1, int y, Colour colour, double alpha);

}  // namespace assetgen
