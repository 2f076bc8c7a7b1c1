// StretchBlt, and the scaling of LoadImageA.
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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gdi32/dc.h"
#include "gdi32/pixel_converter.h"
#include "gdi32/stretch.h"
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

// The source columns that a call reads.
struct Columns {
  std::vector<int> of;  // for each destination pixel: its column, or -1
  int first = 0, last = -1;
  bool all = false;  // no visible destination pixel has -1
};

// Each destination pixel of the span takes the pixel of its column out of
// `row`, which holds pixels of the destination's size and format from
// column `base` on.
template <typename Pixel>
void GatherRow(uint8_t* d, const uint8_t* row, int base, const Columns& columns, int destStart,
               Span span) {
  const int* of = columns.of.data();
  uint8_t* out = d + static_cast<ptrdiff_t>(destStart) * sizeof(Pixel);
  const uint8_t* in = row - static_cast<ptrdiff_t>(base) * sizeof(Pixel);
  if (!columns.all) {
    for (int j = span.begin; j < span.end; ++j)
      if (of[j] >= 0)
        std::memcpy(out + j * sizeof(Pixel), in + of[j] * sizeof(Pixel), sizeof(Pixel));
    return;
  }
  int j = span.begin;
#if defined(__SSE2__)
  if constexpr (sizeof(Pixel) == 4) {
    // Four pixels to a store: the target's rows are what bounds this.
    auto at = [in, of](int k) {
      uint32_t v;
      std::memcpy(&v, in + of[k] * sizeof(Pixel), 4);
      return static_cast<int>(v);
    };
    for (; j + 4 <= span.end; j += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j * 4),
                       _mm_setr_epi32(at(j), at(j + 1), at(j + 2), at(j + 3)));
  }
#endif
  for (; j < span.end; ++j)
    std::memcpy(out + j * sizeof(Pixel), in + of[j] * sizeof(Pixel), sizeof(Pixel));
}

// 24-bit pixels (blue, green, red) into 32-bit ones (0x00RRGGBB), four out
// of three little-endian words at a time.
void ConvertBgr24(const uint8_t* from, uint32_t* to, size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4, from += 12) {
    uint32_t w0, w1, w2;
    std::memcpy(&w0, from, 4);
    std::memcpy(&w1, from + 4, 4);
    std::memcpy(&w2, from + 8, 4);
    to[i] = w0 & 0xFFFFFF;
    to[i + 1] = w0 >> 24 | (w1 & 0xFFFF) << 8;
    to[i + 2] = w1 >> 16 | (w2 & 0xFF) << 16;
    to[i + 3] = w2 >> 8;
  }
  for (; i < count; ++i, from += 3) to[i] = from[0] | from[1] << 8 | from[2] << 16;
}

// Copies one row when each destination pixel takes one source pixel. The
// common kinds gather whole pixels in a loop of their own; converting 24 to
// 32 bits converts the source row once into `converted` and gathers from
// that, since enlarging takes each source pixel several times.
void CopyRow(RowCopy kind, PixelConverter& convert, const PixelView& dest, int dy,
             const PixelView& source, int sy, const Columns& columns, int destStart, Span span,
             std::vector<uint32_t>& converted) {
  uint8_t* d = dest.Row(dy);
  const uint8_t* s = source.Row(sy);
  const std::vector<int>& of = columns.of;
  switch (kind) {
    case RowCopy::kIdentity8:
      GatherRow<uint8_t>(d, s, 0, columns, destStart, span);
      return;
    case RowCopy::kIdentity16:
      GatherRow<uint16_t>(d, s, 0, columns, destStart, span);
      return;
    case RowCopy::kIdentity32:
      GatherRow<uint32_t>(d, s, 0, columns, destStart, span);
      return;
    case RowCopy::kBgr24To32: {
      if (columns.last < columns.first) return;
      converted.resize(static_cast<size_t>(columns.last - columns.first + 1));
      ConvertBgr24(s + 3 * columns.first, converted.data(), converted.size());
      GatherRow<uint32_t>(d, reinterpret_cast<const uint8_t*>(converted.data()), columns.first,
                          columns, destStart, span);
      return;
    }
    case RowCopy::kIdentity24:
      for (int j = span.begin; j < span.end; ++j)
        if (of[j] >= 0) std::memcpy(d + 3 * (destStart + j), s + 3 * of[j], 3);
      return;
    case RowCopy::kGeneric:
      for (int j = span.begin; j < span.end; ++j)
        if (of[j] >= 0) WritePixel(dest, destStart + j, dy, convert(ReadPixel(source, of[j], sy)));
      return;
  }
}

void StretchSimple(const DrawTarget& dest, const DrawTarget& source, const Axis& ax, const Axis& ay,
                   const std::vector<AxisRange>& cols, const std::vector<AxisRange>& rows) {
  const PixelView& dv = dest.pixels;
  const PixelView& sv = source.pixels;
  PixelConverter convert(sv.format, dv.format);
  RowCopy kind = ChooseRowCopy(sv.format, dv.format, convert.Identity());
  Span xs = Visible(ax, dv.width), ys = Visible(ay, dv.height);
  Columns columns;
  columns.of.assign(cols.size(), -1);
  columns.first = sv.width;
  bool allColumns = true;
  for (int j = xs.begin; j < xs.end; ++j) {
    if (cols[j].first <= cols[j].last) {
      columns.of[j] = cols[j].first;
      columns.first = std::min(columns.first, cols[j].first);
      columns.last = std::max(columns.last, cols[j].first);
    } else {
      allColumns = false;
    }
  }
  columns.all = allColumns;
  // Whole bytes of the visible part of a destination row, for reusing it.
  const int bits = dv.format.bitsPerPixel;
  const bool copyable = allColumns && bits >= 8 && xs.end > xs.begin;
  const size_t offset = static_cast<size_t>(ax.destStart + xs.begin) * (bits / 8);
  const size_t length = static_cast<size_t>(xs.end - xs.begin) * (bits / 8);

  std::vector<uint32_t> converted;
  int previousSource = -1, previousDest = -1;
  for (int i = ys.begin; i < ys.end; ++i) {
    if (rows[i].first > rows[i].last) continue;
    int dy = ay.destStart + i, sy = rows[i].first;
    if (copyable && sy == previousSource) {
      std::memcpy(dv.Row(dy) + offset, dv.Row(previousDest) + offset, length);
      continue;
    }
    CopyRow(kind, convert, dv, dy, sv, sy, columns, ax.destStart, xs, converted);
    previousSource = sy;
    previousDest = dy;
  }
}

// Which of the two values of a 1-bit source the pixels first..last of `row`
// hold: bit 0 for value 0, bit 1 for value 1. A byte at a time, so that a
// huge sheet shrunk to the screen is read at its own cost of a bit a pixel.
unsigned BitsPresent(const uint8_t* row, int first, int last) {
  unsigned present = 0;
  const int firstByte = first >> 3, lastByte = last >> 3;
  for (int b = firstByte; b <= lastByte && present != 3; ++b) {
    unsigned mask = 0xFF;
    if (b == firstByte) mask &= 0xFFu >> (first & 7);
    if (b == lastByte) mask &= (0xFFu << (7 - (last & 7))) & 0xFF;
    if (row[b] & mask) present |= 2;
    if (~row[b] & mask) present |= 1;
  }
  return present;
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
      if (sv.format.bitsPerPixel == 1) {
        // Combining a value with itself changes nothing: what counts is
        // which of the two values occur.
        unsigned present = 0;
        for (int sy = r.first; sy <= r.last && present != 3; ++sy)
          present |= BitsPresent(sv.Row(sy), c.first, c.last);
        for (uint32_t bit = 0; bit < 2; ++bit)
          if (present & (1u << bit)) value = useAnd ? value & convert(bit) : value | convert(bit);
      } else {
        for (int sy = r.first; sy <= r.last; ++sy)
          for (int sx = c.first; sx <= c.last; ++sx) {
            uint32_t p = convert(ReadPixel(sv, sx, sy));
            value = useAnd ? value & p : value | p;
          }
      }
      WritePixel(dv, ax.destStart + j, ay.destStart + i, value);
    }
  }
}

// LoadImageA's scaling (the platform's HALFTONE stretching, a mode the
// program never sets): each destination pixel j samples the source at
// j * S / D, interpolating linearly between neighbours, as Wine does.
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

namespace standin::gdi {

BOOL Stretch(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
             int ySrc, int wSrc, int hSrc, DWORD rop, bool halftone) {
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
  if (halftone) {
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

}  // namespace standin::gdi

extern "C" BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                                  HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  return standin::gdi::Stretch(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc,
                               rop, false);
}
