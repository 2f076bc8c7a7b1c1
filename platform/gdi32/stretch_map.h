// Which source pixels StretchBlt takes for each destination pixel, along one
// axis, as the platform picks them (measured under Wine): enlarging, the
// destination pixel j takes source pixel ceil((2j + 1) S / 2D) - 1, the one
// under its centre; shrinking, source pixel i falls to destination pixel
// ceil((2i + 1) D / 2S) - 1, and a destination one pixel long gets all
// source pixels but the last. Mirroring reverses the destination's order.
#pragma once

#include <vector>

namespace standin::gdi {

struct AxisRange {
  int first;  // source pixels first..last, in bitmap coordinates
  int last;   // first > last: the destination pixel is left as it is
};

// `destLength` and `sourceLength` are positive; `sourceStart` is the
// normalised source rectangle's first pixel and `sourceLimit` the bitmap's
// length along the axis, outside which nothing is read.
std::vector<AxisRange> MapAxis(int destLength, int sourceStart, int sourceLength, int sourceLimit,
                               bool mirrored);

// One pixel of each range, for modes that do not combine what they drop:
// the platform keeps the last column and the first row of each.
void KeepOne(std::vector<AxisRange>& ranges, bool keepLast);

}  // namespace standin::gdi
