/*
 * Works out, for one axis, the source pixels behind each destination pixel in integer arithmetic,
 * then mirrors, shifts and clips the ranges to the bitmap. KeepOne is meant for that clipped
 * result, so the pixel it keeps lies inside the bitmap.
 */
#include "gdi32/stretch_map.h"

#include <algorithm>
#include <cstdint>

namespace standin::gdi {

std::vector<AxisRange> MapAxis(int destLength, int sourceStart, int sourceLength, int sourceLimit,
                               bool mirrored) {
  const int64_t d = destLength, s = sourceLength;
  std::vector<AxisRange> ranges(static_cast<size_t>(destLength), AxisRange{1, 0});
  if (d >= s) {
    for (int64_t j = 0; j < d; ++j) {
      // Taking 1 off before the truncating division gives the ceiling minus one: 2 source pixels
      // over 4 destination pixels yield 0, 0, 1, 1.
      int i = static_cast<int>(((2 * j + 1) * s - 1) / (2 * d));
      ranges[j] = AxisRange{i, i};
    }
  } else {
    for (int64_t i = 0; i < s; ++i) {
      size_t j = static_cast<size_t>(((2 * i + 1) * d - 1) / (2 * s));
      if (ranges[j].first > ranges[j].last) ranges[j].first = static_cast<int>(i);
      ranges[j].last = static_cast<int>(i);
    }
    if (d == 1) ranges[0].last = std::max(0, static_cast<int>(s) - 2);
  }
  if (mirrored) std::reverse(ranges.begin(), ranges.end());
  for (AxisRange& r : ranges) {
    if (r.first > r.last) continue;
    // A range wholly outside the bitmap comes out with first above last, which marks it as empty.
    r.first = std::max(r.first + sourceStart, 0);
    r.last = std::min(r.last + sourceStart, sourceLimit - 1);
  }
  return ranges;
}

void KeepOne(std::vector<AxisRange>& ranges, bool keepLast) {
  for (AxisRange& r : ranges) {
    if (r.first > r.last) continue;
    if (keepLast)
      r.first = r.last;
    else
      r.last = r.first;
  }
}

}  // namespace standin::gdi
