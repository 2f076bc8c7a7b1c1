// Converts pixel values of one format into another's, for copying between
// bitmaps and surfaces: unchanged when the formats agree, through a table
// for indexed sources, else through the colour.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gdi32/pixel_format.h"

namespace standin::gdi {

class PixelConverter {
 public:
  PixelConverter(const PixelFormat& from, const PixelFormat& to);

  bool Identity() const { return identity_; }
  uint32_t operator()(uint32_t pixel);

 private:
  PixelFormat from_, to_;
  bool identity_ = false;
  std::vector<uint32_t> table_;                   // for indexed sources
  std::unordered_map<uint32_t, uint32_t> cache_;  // for indexed destinations
};

}  // namespace standin::gdi
