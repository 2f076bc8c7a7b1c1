// What a DC draws on: the pixels of its selected bitmap, or of the
// DirectDraw surface it was made for, with the lock that guards them.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>

#include "gdi32/objects.h"
#include "gdi32/pixel_format.h"

namespace standin::gdi {

struct DrawTarget {
  PixelView pixels;
  std::mutex* lock = nullptr;      // the surface's; null for a bitmap
  std::shared_ptr<Bitmap> bitmap;  // keeps a selected bitmap alive for the call
  int stretchMode = BLACKONWHITE;
};

// False when `dc` is not a DC.
bool ResolveTarget(HDC dc, DrawTarget* target);

// Holds the locks of one or two targets (the same lock once), in an order
// that cannot deadlock.
class TargetLocks {
 public:
  explicit TargetLocks(std::mutex* a, std::mutex* b = nullptr);
  ~TargetLocks();
  TargetLocks(const TargetLocks&) = delete;
  TargetLocks& operator=(const TargetLocks&) = delete;

 private:
  std::mutex* first_ = nullptr;
  std::mutex* second_ = nullptr;
};

}  // namespace standin::gdi
