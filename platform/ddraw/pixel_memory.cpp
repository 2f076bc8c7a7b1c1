#include "ddraw/pixel_memory.h"

#include <cstdlib>
#include <utility>

#if __has_include(<sys/mman.h>) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define STANDIN_HAS_MMAP 1
#endif

namespace standin::ddraw {
namespace {

#if defined(STANDIN_HAS_MMAP)
// Below this, the allocator's own zeroed blocks do as well.
constexpr size_t kMapFrom = size_t{256} << 10;
#endif

}  // namespace

PixelMemory PixelMemory::Zeroed(size_t bytes, bool drawnOnWhole) {
  PixelMemory memory;
  if (bytes == 0) return memory;
#if defined(STANDIN_HAS_MMAP)
  if (bytes >= kMapFrom) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_POPULATE)
    if (drawnOnWhole) flags |= MAP_POPULATE;
#endif
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (p == MAP_FAILED) return memory;
    memory.data_ = static_cast<uint8_t*>(p);
    memory.size_ = bytes;
    memory.mapped_ = true;
    return memory;
  }
#endif
  (void)drawnOnWhole;
#if defined(__EMSCRIPTEN__)
  // In the browser every block is the module's fixed memory, whose pages the
  // backend has had taken in ahead (web/heap_pages.h): cleared by the
  // engine (memory.fill), not by the C library's loop that calloc and an
  // anonymous mmap (a block of the heap too, there) use.
  memory.data_ = static_cast<uint8_t*>(std::malloc(bytes));
  if (memory.data_) __builtin_memset(memory.data_, 0, bytes);
#else
  memory.data_ = static_cast<uint8_t*>(std::calloc(bytes, 1));
#endif
  memory.size_ = memory.data_ ? bytes : 0;
  return memory;
}

void PixelMemory::Swap(PixelMemory& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mapped_, other.mapped_);
}

void PixelMemory::Reset() {
  if (!data_) return;
#if defined(STANDIN_HAS_MMAP)
  if (mapped_) {
    munmap(data_, size_);
  } else {
    std::free(data_);
  }
#else
  std::free(data_);
#endif
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

}  // namespace standin::ddraw
