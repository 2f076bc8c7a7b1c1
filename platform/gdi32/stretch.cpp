// StretchBlt and BitBlt.
//
// The pixels are picked by hand rather than by SDL_SoftStretch/BlitScaled:
// SDL samples at 16.16 fixed-point steps from half a step in, which picks a
// neighbouring pixel wherever the platform's exact rule lands on a pixel
// edge, and it cannot combine the pixels that shrinking drops
// (BLACKONWHITE). Each axis's choice is computed once per call
// (stretch_map.h); rows mapped from the same source row are copied.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gdi32/dc.h"
#include "gdi32/pixel_converter.h"
#include "gdi32/stretch_map.h"

namespace standin::gdi {
namespace {

// Extents beyond this are refused rather than mapped.
constexpr int64_t kMaxExtent = 1 << 20;

struct Axis {
  int destStart, destLength;      // normalised destination
  int sourceStart, sourceLength;  // normalised source
  bool mirrored;
};

Axis Normalise(int dest, int destExtent, int source, int sourceExtent) {
  Axis a;
  a.mirrored = (destExtent < 0) != (sourceExtent < 0);
  a.destLength = std::abs(destExtent);
  a.destStart = destExtent < 0 ? dest + destExtent + 1 : dest;
  a.sourceLength = std::abs(sourceExtent);
  a.sourceStart = sourceExtent < 0 ? source + sourceExtent + 1 : source;
  return a;
}

// The destination pixels along an axis that lie on the target.
struct Span {
  int begin, end;  // indices into the axis's ranges
};

Span Visible(const Axis& a, int limit) {
  int begin = std::max(0, -a.destStart);
  int end = std::min(a.destLength, limit - a.destStart);
  return Span{begin, std::max(begin, end)};
}

enum class RowCopy { kGeneric, kIdentity8, kIdentity16, kIdentity24, kIdentity32, kBgr24To32 };

RowCopy ChooseRowCopy(const PixelFormat& from, const PixelFormat& to, bool identity) {
  if (identity) {
    switch (from.bitsPerPixel) {
      case 8:
        return RowCopy::kIdentity8;
      case 16:
        return RowCopy::kIdentity16;
      case 24:
        return RowCopy::kIdentity24;
      case 32:
        return RowCopy::kIdentity32;
      default:
        return RowCopy::kGeneric;
    }
  }
  if (from.bitsPerPixel == 24 && to.bitsPerPixel == 32 && to.redMask == 0xFF0000 &&
      to.greenMask == 0x00FF00 && to.blueMask == 0x0000FF)
    return RowCopy::kBgr24To32;
  return RowCopy::kGeneric;
}

// Copies one row when each destination pixel takes one source pixel.
void CopyRow(RowCopy kind, PixelConverter& convert, const PixelView& dest, int dy,
             const PixelView& source, int sy, const std::vector<int>& columns, int destStart,
             Span span) {
  uint8_t* d = dest.Row(dy);
  const uint8_t* s = source.Row(sy);
  for (int j = span.begin; j < span.end; ++j) {
    int sx = columns[j];
    if (sx < 0) continue;
    int dx = destStart + j;
    switch (kind) {
      case RowCopy::kIdentity8:
        d[dx] = s[sx];
        break;
      case RowCopy::kIdentity16:
        std::memcpy(d + 2 * dx, s + 2 * sx, 2);
        break;
      case RowCopy::kIdentity24:
        std::memcpy(d + 3 * dx, s + 3 * sx, 3);
        break;
      case RowCopy::kIdentity32:
        std::memcpy(d + 4 * dx, s + 4 * sx, 4);
        break;
      case RowCopy::kBgr24To32: {
        const uint8_t* p = s + 3 * sx;
        uint32_t v = p[0] | p[1] << 8 | p[2] << 16;
        std::memcpy(d + 4 * dx, &v, 4);
        break;
      }
      case RowCopy::kGeneric:
        WritePixel(dest, dx, dy, convert(ReadPixel(source, sx, sy)));
        break;
    }
  }
}

void StretchSimple(const DrawTarget& dest, const DrawTarget& source, const Axis& ax, const Axis& ay,
                   const std::vector<AxisRange>& cols, const std::vector<AxisRange>& rows) {
  const PixelView& dv = dest.pixels;
  const PixelView& sv = source.pixels;
  PixelConverter convert(sv.format, dv.format);
  RowCopy kind = ChooseRowCopy(sv.format, dv.format, convert.Identity());
  Span xs = Visible(ax, dv.width), ys = Visible(ay, dv.height);
  std::vector<int> columns(cols.size(), -1);
  bool allColumns = true;
  for (int j = xs.begin; j < xs.end; ++j) {
    if (cols[j].first <= cols[j].last)
      columns[j] = cols[j].first;
    else
      allColumns = false;
  }
  // Whole bytes of the visible part of a destination row, for reusing it.
  const int bits = dv.format.bitsPerPixel;
  const bool copyable = allColumns && bits >= 8 && xs.end > xs.begin;
  const size_t offset = static_cast<size_t>(ax.destStart + xs.begin) * (bits / 8);
  const size_t length = static_cast<size_t>(xs.end - xs.begin) * (bits / 8);

  int previousSource = -1, previousDest = -1;
  for (int i = ys.begin; i < ys.end; ++i) {
    if (rows[i].first > rows[i].last) continue;
    int dy = ay.destStart + i, sy = rows[i].first;
    if (copyable && sy == previousSource) {
      std::memcpy(dv.Row(dy) + offset, dv.Row(previousDest) + offset, length);
      continue;
    }
    CopyRow(kind, convert, dv, dy, sv, sy, columns, ax.destStart, xs);
    previousSource = sy;
    previousDest = dy;
  }
}

// Shrinking in BLACKONWHITE or WHITEONBLACK mode: the pixels of each range
// are ANDed or ORed together, in the destination's format.
void StretchCombined(const DrawTarget& dest, const DrawTarget& source, const Axis& ax,
                     const Axis& ay, const std::vector<AxisRange>& cols,
                     const std::vector<AxisRange>& rows, bool useAnd) {
  const PixelView& dv = dest.pixels;
  const PixelView& sv = source.pixels;
  PixelConverter convert(sv.format, dv.format);
  Span xs = Visible(ax, dv.width), ys = Visible(ay, dv.height);
  for (int i = ys.begin; i < ys.end; ++i) {
    const AxisRange& r = rows[i];
    if (r.first > r.last) continue;
    for (int j = xs.begin; j < xs.end; ++j) {
      const AxisRange& c = cols[j];
      if (c.first > c.last) continue;
      uint32_t value = useAnd ? 0xFFFFFFFF : 0;
      for (int sy = r.first; sy <= r.last; ++sy)
        for (int sx = c.first; sx <= c.last; ++sx) {
          uint32_t p = convert(ReadPixel(sv, sx, sy));
          value = useAnd ? value & p : value | p;
        }
      WritePixel(dv, ax.destStart + j, ay.destStart + i, value);
    }
  }
}

// HALFTONE: each destination pixel j samples the source at j * S / D,
// interpolating linearly between neighbours, as Wine does (LoadImageA's
// scaling uses it too).
struct Sample {
  int i0 = -1, i1 = -1;
  double t = 0;
};

std::vector<Sample> HalftoneAxis(const Axis& a, int limit) {
  std::vector<Sample> samples(static_cast<size_t>(a.destLength));
  for (int j = 0; j < a.destLength; ++j) {
    int k = a.mirrored ? a.destLength - 1 - j : j;
    double position = static_cast<double>(k) * a.sourceLength / a.destLength;
    int i = static_cast<int>(std::floor(position));
    Sample s;
    s.t = position - i;
    s.i0 = a.sourceStart + i;
    s.i1 = a.sourceStart + std::min(i + 1, a.sourceLength - 1);
    if (s.i0 < 0 || s.i0 >= limit) {
      s.i0 = -1;
    } else if (s.i1 >= limit) {
      s.i1 = s.i0;
    }
    samples[j] = s;
  }
  return samples;
}

void StretchHalftone(const DrawTarget& dest, const DrawTarget& source, const Axis& ax,
                     const Axis& ay) {
  const PixelView& dv = dest.pixels;
  const PixelView& sv = source.pixels;
  std::vector<Sample> xs = HalftoneAxis(ax, sv.width), ys = HalftoneAxis(ay, sv.height);
  PixelFormat rgb = Rgb888Format(32);
  PixelConverter toDest(rgb, dv.format);
  Span vx = Visible(ax, dv.width), vy = Visible(ay, dv.height);
  for (int i = vy.begin; i < vy.end; ++i) {
    const Sample& y = ys[i];
    if (y.i0 < 0) continue;
    for (int j = vx.begin; j < vx.end; ++j) {
      const Sample& x = xs[j];
      if (x.i0 < 0) continue;
      COLORREF c00 = PixelToColor(sv.format, ReadPixel(sv, x.i0, y.i0));
      COLORREF c10 = PixelToColor(sv.format, ReadPixel(sv, x.i1, y.i0));
      COLORREF c01 = PixelToColor(sv.format, ReadPixel(sv, x.i0, y.i1));
      COLORREF c11 = PixelToColor(sv.format, ReadPixel(sv, x.i1, y.i1));
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        double top = ((c00 >> shift) & 0xFF) * (1 - x.t) + ((c10 >> shift) & 0xFF) * x.t;
        double bottom = ((c01 >> shift) & 0xFF) * (1 - x.t) + ((c11 >> shift) & 0xFF) * x.t;
        uint32_t v = static_cast<uint32_t>(std::floor(top * (1 - y.t) + bottom * y.t + 0.5));
        out |= std::min<uint32_t>(v, 255) << shift;
      }
      // `out` is a COLORREF; as a 0x00RRGGBB pixel its red and blue swap.
      uint32_t asPixel = (out & 0xFF) << 16 | (out & 0xFF00) | (out >> 16 & 0xFF);
      WritePixel(dv, ax.destStart + j, ay.destStart + i, toDest(asPixel));
    }
  }
}

}  // namespace
}  // namespace standin::gdi

using namespace standin::gdi;

extern "C" BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                                  HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  // Only copies: the program uses nothing else.
  if (rop != SRCCOPY) return FALSE;
  DrawTarget dest, source;
  if (!ResolveTarget(hdcDest, &dest) || !ResolveTarget(hdcSrc, &source)) return FALSE;
  if (!wDest || !hDest || !wSrc || !hSrc) return TRUE;
  for (int64_t extent : {int64_t{wDest}, int64_t{hDest}, int64_t{wSrc}, int64_t{hSrc}})
    if (std::llabs(extent) > kMaxExtent) return FALSE;
  for (int64_t origin : {int64_t{xDest}, int64_t{yDest}, int64_t{xSrc}, int64_t{ySrc}})
    if (std::llabs(origin) > (int64_t{1} << 30)) return FALSE;

  Axis ax = Normalise(xDest, wDest, xSrc, wSrc);
  Axis ay = Normalise(yDest, hDest, ySrc, hSrc);
  TargetLocks locks(dest.lock, source.lock);
  if (dest.stretchMode == HALFTONE) {
    StretchHalftone(dest, source, ax, ay);
    return TRUE;
  }
  std::vector<AxisRange> cols =
      MapAxis(ax.destLength, ax.sourceStart, ax.sourceLength, source.pixels.width, ax.mirrored);
  std::vector<AxisRange> rows =
      MapAxis(ay.destLength, ay.sourceStart, ay.sourceLength, source.pixels.height, ay.mirrored);
  bool combine = dest.stretchMode == BLACKONWHITE || dest.stretchMode == WHITEONBLACK;
  bool shrinking = ax.destLength < ax.sourceLength || ay.destLength < ay.sourceLength;
  if (combine && shrinking) {
    StretchCombined(dest, source, ax, ay, cols, rows, dest.stretchMode == BLACKONWHITE);
    return TRUE;
  }
  KeepOne(cols, true);
  KeepOne(rows, false);
  StretchSimple(dest, source, ax, ay, cols, rows);
  return TRUE;
}

extern "C" BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1,
                              DWORD rop) {
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}
