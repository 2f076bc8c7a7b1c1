// The menu template reader on arbitrary bytes: it must end, read nothing
// outside the template and leak nothing.
#include <cstdint>
#include <vector>

#include "user32/menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  standin::user32::Menu menu;
  standin::user32::ParseMenuTemplate(bytes.data(), bytes.size(), &menu);
  return 0;
}
