// The glyph metrics file: for each character the font can draw, the
// rectangle of its image in the glyph sheet.
#pragma once

#include <windows.h>

constexpr int kGlyphCount = 256;

// Clears all 256 entries of `glyphTable`, then fills them from the records of
// the file `fileName`, indexed by the unsigned character code. A file that
// cannot be opened leaves the table empty.
void ReadGlyphMetrics(const char* fileName, RECT glyphTable[kGlyphCount]);
