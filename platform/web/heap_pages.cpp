// The module's memory is fixed and zeroed, but the browser's process takes
// each of its pages from the system only when it is first written: 8 MB
// written for the first time (a surface of 1920 x 1080 cleared) took 5 to
// 8 ms here, under 1 ms once its pages were in. Taking them in beforehand,
// while the program waits for its user, takes that off the way to its
// pictures.
#include "web/heap_pages.h"

#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace standin::web {
namespace {

constexpr size_t kPage = 4096;  // the system's pages, not WebAssembly's

}  // namespace

void MapInHeapAhead(size_t bytes) {
  try {
    std::thread([bytes] {
      // A block of the heap's own, so that nothing else is written meanwhile;
      // once freed, the allocator hands its pages out again. (An atomic add
      // of nothing to each page outside a block left them slow to write.)
      auto* block = static_cast<volatile uint8_t*>(std::malloc(bytes));
      if (!block) return;
      for (size_t i = 0; i < bytes; i += kPage) block[i] = 0;
      std::free(const_cast<uint8_t*>(block));
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the pages come in as they are first written.
  }
}

}  // namespace standin::web
