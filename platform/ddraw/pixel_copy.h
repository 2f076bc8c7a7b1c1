// Copies between two surfaces of the same format, with or without a source
// colour key: the glyph blits of a text are most of the drawing, and SDL's
// keyed blitter takes one pixel at a time (bench/ compares the two).
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin::ddraw {

struct PixelBlock {
  uint8_t* first;     // the block's top left pixel
  ptrdiff_t pitch;    // bytes from one row to the next
  int width, height;  // in pixels
};

// Whether pixels of this size are copied here (1, 2 and 4 bytes).
inline bool CopiesPixelsOf(int bytesPerPixel) {
  return bytesPerPixel == 1 || bytesPerPixel == 2 || bytesPerPixel == 4;
}

// Copies `from` onto `to` (the same size; the two must not overlap).
void CopyPixels(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel);

// The same, leaving out the pixels whose whole value equals `key`. The
// pixels that are copied keep only the bits of `keepMask`, as SDL's keyed
// blits of 32-bit pixels keep only their colour bits.
void CopyPixelsKeyed(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel, uint32_t key,
                     uint32_t keepMask);

// Copies just the given runs of `from` (see opaque_spans.h), keeping the
// bits of `keepMask`.
struct OpaqueRuns;
void CopyRuns(const PixelBlock& from, const PixelBlock& to, int bytesPerPixel,
              const OpaqueRuns& runs, uint32_t keepMask);

}  // namespace standin::ddraw
