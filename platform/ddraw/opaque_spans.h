// The runs of pixels that a keyed blit copies out of a rectangle, for the
// rectangles that are blitted again and again (the glyphs of a font sheet):
// worked out once, kept until the surface's pixels or key change. Copying
// just these runs stores what the keyed copy stores, without reading the
// target's pixels and without looking at the rows that hold only the key.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ddraw/pixel_copy.h"

namespace standin::ddraw {

// Pixels that are not the key, side by side in one row; in bytes.
struct OpaqueRun {
  int32_t row;     // from the rectangle's top
  int32_t offset;  // from the rectangle's left edge
  int32_t length;
};

// Runs grouped by length, so that each group is copied by one loop without
// branches: group g holds the runs of 2^g up to 2^(g+1) - 1 bytes, the last
// group all longer ones.
constexpr int kRunGroups = 7;
struct OpaqueRuns {
  const OpaqueRun* runs;
  uint32_t groupEnd[kRunGroups];  // group g is runs[g ? groupEnd[g - 1] : 0] to runs[groupEnd[g]]
};

class OpaqueSpans {
 public:
  // The runs of `rect`, whose pixels are `block`, of the pixels that are not
  // `key`; false when the rectangle is not kept (too large, or too many
  // kept already). Valid until the next call or Clear().
  bool Find(const RECT& rect, const PixelBlock& block, int bytesPerPixel, uint32_t key,
            OpaqueRuns* runs);
  // The surface's pixels or key changed.
  void Clear();

 private:
  struct Entry {
    RECT rect;
    uint32_t key;
    uint32_t first;  // index into runs_
    uint32_t groupEnd[kRunGroups];
    bool used;
  };

  Entry* Slot(const RECT& rect, uint32_t key);
  void Grow();
  void Scan(const PixelBlock& block, int bytesPerPixel, uint32_t key, Entry& entry);

  std::vector<Entry> table_;  // open addressing, a power of two long
  size_t entries_ = 0;
  std::vector<OpaqueRun> runs_;
  std::vector<OpaqueRun> scratch_;
};

}  // namespace standin::ddraw
