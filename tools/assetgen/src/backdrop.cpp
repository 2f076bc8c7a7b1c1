/*
 * Paints a page in layers, so the order of calls matters: PaintPaper sets each pixel of the sheet
 * outright and wipes what was there, while the card's shadow and the rule blend into what lies
 * beneath them. The noise takes fixed seeds and pixel coordinates.
 */
#include "backdrop.h"

#include <algorithm>
#include <cmath>

#include "random.h"

namespace assetgen {

namespace {

double Smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Distance from (x, y) to the rectangle, 0 inside it.
double DistanceToRect(double x, double y, const Rect& r) {
  // Right and bottom are exclusive, hence the -1: with right at 10, x = 9 gives 0 and x = 12 gives
  // 3.
  const double dx = std::max({r.left - x, 0.0, x - (r.right - 1)});
  const double dy = std::max({r.top - y, 0.0, y - (r.bottom - 1)});
  return std::sqrt(dx * dx + dy * dy);
}

constexpr uint64_t kFibreSeed = 0xF1B4E5u;
constexpr uint64_t kCloudSeed = 0xC10D5u;
constexpr uint64_t kGrainSeed = 0x64A1Bu;

}  // namespace

void PaintPaper(Image& sheet) {
  const Colour centre{248, 244, 233};
  const Colour edge{226, 215, 192};
  // Half the span is a divisor below, so each side needs at least two pixels.
  const double cx = (sheet.width() - 1) / 2.0;
  const double cy = (sheet.height() - 1) / 2.0;
  for (int y = 0; y < sheet.height(); ++y) {
    for (int x = 0; x < sheet.width(); ++x) {
      // The vignette follows the picture's shape, so it stays even when stretched.
      const double nx = (x - cx) / cx;
      const double ny = (y - cy) / cy;
      const double d = std::sqrt(nx * nx + ny * ny);
      // With these limits d is 0 at the centre, 1 at the middle of a side (about 57% edge colour)
      // and 1.41 in a corner (over 99%).
      Colour c = Mix(centre, edge, Smoothstep(0.45, 1.45, d));
      const double fibres = ValueNoise(x, y, 11.0, 2.2, kFibreSeed) - 0.5;
      const double clouds = ValueNoise(x, y, 46.0, 34.0, kCloudSeed) - 0.5;
      const double grain = LatticeValue(x, y, kGrainSeed) - 0.5;
      const double shade = fibres * 4.0 + clouds * 7.0 + grain * 3.0;
      sheet.Set(x, y, {ToByte(c.r + shade), ToByte(c.g + shade), ToByte(c.b + shade * 1.1)});
    }
  }
}

void PaintCard(Image& sheet, const Rect& card) {
  const Colour shadow{92, 72, 48};
  const Rect cast{card.left + 3, card.top + 4, card.right + 3, card.bottom + 4};
  const double radius = 9.0;
  // The last column tried is cast.right + 9, at distance 10 and past the radius, so the shadow has
  // faded out before the loop ends there.
  for (int y = card.top - 2; y < cast.bottom + static_cast<int>(radius) + 1; ++y) {
    for (int x = card.left - 2; x < cast.right + static_cast<int>(radius) + 1; ++x) {
      const double d = DistanceToRect(x, y, cast);
      const double falloff = 1.0 - Smoothstep(0.0, radius, d);
      sheet.Blend(x, y, shadow, 0.30 * falloff * falloff);
    }
  }
  const Colour rim{206, 196, 176};
  // Set has no bounds check, unlike Blend, so the card itself must lie inside the sheet although
  // its shadow may cross the edge.
  for (int y = card.top; y < card.bottom; ++y) {
    for (int x = card.left; x < card.right; ++x) {
      const bool on_edge =
          x == card.left || y == card.top || x == card.right - 1 || y == card.bottom - 1;
      sheet.Set(x, y, on_edge ? Rgb{ToByte(rim.r), ToByte(rim.g), ToByte(rim.b)} : kWhite);
    }
  }
}

void PaintRule(Image& sheet, int x0, int x1, int y, Colour colour, double alpha) {
  for (int x = x0; x < x1; ++x) sheet.Blend(x, y, colour, alpha);
}

}  // namespace assetgen
