// Zeroed memory for a surface's pixels. Large blocks are mapped straight
// from the system, whose zero pages take no memory until they are drawn on:
// after a flip the back buffer holds the black picture of a primary surface
// that was never drawn on, and it stays so. In the browser, where nothing is
// mapped, they are blocks of the heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin::ddraw {

class PixelMemory {
 public:
  PixelMemory() = default;
  // `bytes` zeroed bytes; empty when they cannot be had. `drawnOnWhole`:
  // the pages are all going to be written, so they are mapped in at once,
  // which costs less than taking them in one by one as they are first drawn
  // on (an 8 MB back buffer: 3.5 instead of 6 ms here).
  static PixelMemory Zeroed(size_t bytes, bool drawnOnWhole);
  ~PixelMemory() { Reset(); }
  PixelMemory(PixelMemory&& other) noexcept { Swap(other); }
  PixelMemory& operator=(PixelMemory&& other) noexcept {
    PixelMemory gone(static_cast<PixelMemory&&>(other));
    Swap(gone);
    return *this;
  }
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;

  uint8_t* data() const { return data_; }
  bool empty() const { return data_ == nullptr; }
  void Swap(PixelMemory& other) noexcept;
  void Reset();

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace standin::ddraw
