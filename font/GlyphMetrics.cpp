#include "font/GlyphMetrics.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

bool FitsInLong(long long value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

void ReadGlyphMetrics(const char* fileName, RECT glyphTable[kGlyphCount]) {
  std::memset(glyphTable, 0, sizeof(RECT) * kGlyphCount);
  std::FILE* file = std::fopen(fileName, "r");
  if (!file) return;

  // Each record is one formatted read of "%c %i %i %i %i\n". The numbers are
  // read as long long so that one beyond 32 bits is recognised rather than
  // overflowing; such a record, like one that did not read completely, is
  // not stored. The loop ends at the end of the file or at a read error.
  while (!std::feof(file) && !std::ferror(file)) {
    char character = 0;
    long long left = 0, top = 0, right = 0, bottom = 0;
    int fields =
        std::fscanf(file, "%c %lli %lli %lli %lli\n", &character, &left, &top, &right, &bottom);
    if (fields != 5) continue;
    if (!FitsInLong(left) || !FitsInLong(top) || !FitsInLong(right) || !FitsInLong(bottom))
      continue;
    RECT& entry = glyphTable[static_cast<unsigned char>(character)];
    entry.left = static_cast<LONG>(left);
    entry.top = static_cast<LONG>(top);
    entry.right = static_cast<LONG>(right);
    entry.bottom = static_cast<LONG>(bottom);
  }
  std::fclose(file);
}
