// A faded rubber stamp on the paper, the mark of the typewriter's maker: round, with
// lettering around its rim, pressed on a little askew and unevenly inked.
#pragma once

#include <string>

#include "glyph_sheet.h"
#include "image.h"

namespace assetgen {

struct StampStyle {
  double centre_x, centre_y;
  double radius;  // of the outer ring
  double tilt;    // clockwise, in radians
  Colour colour;
  double opacity;           // of the fullest ink
  std::string top_text;     // around the upper rim, clockwise
  std::string bottom_text;  // around the lower rim, left to right
  std::string centre_text;
};

void PaintStamp(Image& sheet, const TypeFace& face, const StampStyle& style);

}  // namespace assetgen
