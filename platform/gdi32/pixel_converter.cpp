/*
 * Translates pixel values between two formats, choosing the cheapest way once in the constructor.
 * Indexed sources get a complete table up front, while indexed destinations fill a cache as
 * colours turn up.
 */
#include "gdi32/pixel_converter.h"

#include <cstring>

namespace standin::gdi {
namespace {

bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
  if (a.bitsPerPixel != b.bitsPerPixel) return false;
  // Tables are compared by content, so two bitmaps with their own copies of one palette still
  // match.
  if (a.Indexed())
    return a.colors == b.colors ||
           (a.colors && b.colors &&
            std::memcmp(a.colors, b.colors, sizeof(RGBQUAD) * a.ColorCount()) == 0);
  // Masks are not consulted for 24-bit pixels.
  if (a.bitsPerPixel == 24) return true;
  return a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

}  // namespace

PixelConverter::PixelConverter(const PixelFormat& from, const PixelFormat& to)
    : from_(from), to_(to), identity_(SameFormat(from, to)) {
  if (!identity_ && from.Indexed()) {
    table_.resize(static_cast<size_t>(from.ColorCount()));
    for (size_t i = 0; i < table_.size(); ++i)
      table_[i] = ColorToPixel(to, PixelToColor(from, static_cast<uint32_t>(i)));
  }
}

uint32_t PixelConverter::operator()(uint32_t pixel) {
  if (identity_) return pixel;
  // An index beyond the table takes entry 0's value.
  if (!table_.empty()) return pixel < table_.size() ? table_[pixel] : table_[0];
  COLORREF color = PixelToColor(from_, pixel);
  if (!to_.Indexed()) return ColorToPixel(to_, color);
  // The nearest colour search is slow; colours repeat.
  auto found = cache_.find(color);
  // The cache changes during calls and has no lock, so one converter must not be shared between
  // threads.
  if (found != cache_.end()) return found->second;
  uint32_t value = ColorToPixel(to_, color);
  cache_.emplace(color, value);
  return value;
}

}  // namespace standin::gdi
