// The glyph metrics reader on arbitrary file contents: it must end, store
// nothing outside the table and leak nothing.
#include <cstdint>

#include "font/GlyphMetrics.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::ScratchFile file(".txt", data, size);
  if (!file.written()) return 0;
  RECT table[kGlyphCount];
  ReadGlyphMetrics(file.path(), table);
  return 0;
}
