// The dialog template reader on arbitrary bytes: it must end, read nothing
// outside the template and leak nothing.
#include <cstdint>
#include <vector>

#include "user32/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  standin::user32::DialogTemplate dialog;
  standin::user32::ParseDialogTemplate(bytes.data(), bytes.size(), &dialog);
  return 0;
}
