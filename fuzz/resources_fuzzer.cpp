// The reader of the module's compiled resources on arbitrary bytes, and the
// look-ups the platform makes in them.
#include <cstdint>
#include <vector>

#include "kernel32/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  standin::RegisterModuleResources(bytes.data(), bytes.size());
  HMODULE module = standin::ModuleHandle();
  for (WORD type : {WORD(3), WORD(4), WORD(5), WORD(14)})
    for (WORD name : {WORD(1), WORD(101), WORD(104), WORD(105)}) {
      standin::ResourceData found =
          standin::FindModuleResource(module, MAKEINTRESOURCEA(type), MAKEINTRESOURCEA(name));
      if (found) {
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < found.size; ++i) sink ^= found.data[i];
      }
    }
  standin::FindModuleResource(module, "WAVE", "twsnd.wav");
  standin::RegisterModuleResources(nullptr, 0);
  return 0;
}
