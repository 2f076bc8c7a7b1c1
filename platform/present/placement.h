// Where the program's picture goes in a target (an output, a window, the
// page): the rule every backend shows exclusive mode by.
#pragma once

namespace standin::present {

struct Placement {
  // The picture's rectangle in the target's pixels; the rest is black.
  int x = 0, y = 0, width = 0, height = 0;
  // The whole factor each program pixel is enlarged by (a crisp block of
  // factor x factor), or 0 when the picture is resampled (nearest-neighbour).
  int factor = 0;
};

// The picture (pictureWidth x pictureHeight) in a target of targetWidth x
// targetHeight pixels that stands for logicalWidth x logicalHeight logical
// pixels (the same, but on an output of scale 2 or 1.5).
// - A picture of the target's logical size (the mode was made for this
//   target) covers the whole target: crisp blocks at a whole scale,
//   resampled once at a fractional one.
// - Otherwise the largest whole factor of target pixels that fits, centred,
//   where it shows the picture at least at its logical size; else (a target
//   smaller than the picture, a phone turned) fitted with the aspect kept.
Placement Place(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight,
                int logicalWidth, int logicalHeight);
// A target whose pixels are its logical pixels.
inline Placement Place(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight) {
  return Place(pictureWidth, pictureHeight, targetWidth, targetHeight, targetWidth, targetHeight);
}

}  // namespace standin::present
