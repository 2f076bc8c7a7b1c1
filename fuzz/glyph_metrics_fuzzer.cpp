// The glyph metrics reader on arbitrary file contents: it must end, store
// nothing outside the table and leak nothing.
#include <cstdint>

#include "font/GlyphMetrics.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzing::ScratchFile file(".txt");
  if (!file.Hold(data, size)) return 0;
  RECT table[kGlyphCount];
  ReadGlyphMetrics(file.path(), table);
  return 0;
}
