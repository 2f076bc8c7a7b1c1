#include "present/placement.h"

#include <algorithm>
#include <cstdint>

namespace standin::present {

Placement Place(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight,
                int logicalWidth, int logicalHeight) {
  Placement p;
  if (pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return p;
  if (pictureWidth == logicalWidth && pictureHeight == logicalHeight) {
    p.width = targetWidth;
    p.height = targetHeight;
    const bool whole = targetWidth % pictureWidth == 0 && targetHeight % pictureHeight == 0 &&
                       targetWidth / pictureWidth == targetHeight / pictureHeight;
    p.factor = whole ? targetWidth / pictureWidth : 0;
    return p;
  }
  // A whole factor counts the target's pixels; one that would show the
  // picture smaller than its logical size (an output of scale 2 or 3, a
  // phone's device pixels) gives way to the fitted picture.
  const int factor = std::min(targetWidth / pictureWidth, targetHeight / pictureHeight);
  const double scale =
      logicalWidth > 0 && logicalHeight > 0
          ? std::min(double(targetWidth) / logicalWidth, double(targetHeight) / logicalHeight)
          : 1.0;
  if (factor >= 1 && factor + 0.01 >= scale) {
    p.factor = factor;
    p.width = pictureWidth * factor;
    p.height = pictureHeight * factor;
  } else {
    // The side that limits keeps the target's length; the other follows the
    // picture's aspect, rounded to the nearest pixel.
    const int64_t across = int64_t(targetWidth) * pictureHeight;
    const int64_t down = int64_t(targetHeight) * pictureWidth;
    if (across <= down) {
      p.width = targetWidth;
      p.height = int((across * 2 + pictureWidth) / (2 * int64_t(pictureWidth)));
    } else {
      p.height = targetHeight;
      p.width = int((down * 2 + pictureHeight) / (2 * int64_t(pictureHeight)));
    }
    p.width = std::clamp(p.width, 1, targetWidth);
    p.height = std::clamp(p.height, 1, targetHeight);
  }
  p.x = (targetWidth - p.width) / 2;
  p.y = (targetHeight - p.height) / 2;
  return p;
}

}  // namespace standin::present
