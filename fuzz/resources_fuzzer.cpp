// The reader of compiled resource files on arbitrary bytes: every entry it
// gives lies inside the file.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kernel32/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  for (const standin::ResourceData& entry : standin::ReadResourceFile(bytes.data(), bytes.size())) {
    if (entry.data < bytes.data() || entry.data + entry.size > bytes.data() + bytes.size())
      std::abort();
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < entry.size; ++i) sink ^= entry.data[i];
  }
  return 0;
}
