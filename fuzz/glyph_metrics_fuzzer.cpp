// The glyph metrics reader on arbitrary file contents: it must end, store
// nothing outside the table and leak nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "font/GlyphMetrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/quorbel-fuzz-metrics-" + std::to_string(getpid()) + ".txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  RECT table[kGlyphCount];
  ReadGlyphMetrics(path.c_str(), table);
  return 0;
}
