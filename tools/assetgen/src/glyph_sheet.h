// The glyphs of the bitmap font: rendered with FreeType, laid out in rows on the sheet,
// and listed in the glyph metrics file that the program reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "image.h"

namespace assetgen {

// One glyph's coverage (0..255), trimmed to its ink box.
struct RenderedGlyph {
  char ch = 0;
  int width = 0;   // columns of the ink box
  int height = 0;  // rows of the ink box
  int top = 0;     // rows of the ink box that lie above the baseline
  int left = 0;    // columns from the pen position to the ink box
  std::vector<unsigned char> coverage;
  int At(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

// A glyph's place in the sheet: the rectangle that the metrics file gives it.
struct GlyphRecord {
  char ch;
  int left, top, right, bottom;
};

// A font file opened with FreeType; closes it and the library when it goes.
class TypeFace {
 public:
  // Returns null and prints why when the file cannot be opened as a font.
  static std::unique_ptr<TypeFace> Open(const std::string& path);
  ~TypeFace();
  TypeFace(const TypeFace&) = delete;
  TypeFace& operator=(const TypeFace&) = delete;

  // Renders `ch` anti-aliased at `pixel_size` pixels per em, its outline grown by
  // `embolden` pixels (ink spreading into the paper). Returns false when the face has no
  // glyph for it.
  bool Render(char ch, int pixel_size, double embolden, RenderedGlyph& out) const;

  // Renders `ch` turned by `angle` radians (counter-clockwise as seen), for lettering set
  // along a curve.
  bool RenderTurned(char ch, int pixel_size, double angle, RenderedGlyph& out) const;

  // The pen advance of `ch` at `pixel_size`, in pixels.
  int Advance(char ch, int pixel_size) const;

 private:
  struct Impl;
  bool Load(char ch, int pixel_size, double embolden, RenderedGlyph& out) const;
  explicit TypeFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The rows of the glyph sheet, each with its glyphs rendered and the common line box
// that all of them share so that baselines line up when printed.
struct GlyphRows {
  std::vector<std::vector<RenderedGlyph>> rows;
  int ascent = 0;   // line box rows above the baseline
  int descent = 0;  // line box rows from the baseline down
  int line_height() const { return ascent + descent; }
};

// Renders the characters of each string in `rows`. Fails (false, with a message) when a
// character has no glyph or when the line box comes out taller than `line_height`, which
// is then padded to exactly that height.
bool RenderRows(const TypeFace& face, const std::vector<std::string>& rows, int pixel_size,
                double embolden, int line_height, GlyphRows& out);

// Width of a row laid out with `gap` blank columns between glyphs.
int RowWidth(const std::vector<RenderedGlyph>& row, int gap);

// Ink of the typed glyphs: near-black, a little warm, like a typewriter ribbon.
struct InkStyle {
  Colour colour;
  double wear;       // how much the ribbon's unevenness lightens the ink, 0..1
  double threshold;  // coverage below this is left white so no faint haze surrounds a glyph
};

// Draws the rows with their top-left corner at (x, y), `gap` columns between glyphs and
// `row_gap` rows between line boxes. Each glyph's rectangle is made pure white and its ink
// drawn inside it; the rectangles are returned in the order of the rows.
std::vector<GlyphRecord> DrawRows(Image& sheet, const GlyphRows& glyphs, int x, int y, int gap,
                                  int row_gap, const InkStyle& ink);

// Checks what the program relies on: every rectangle inside the sheet, `line_height`
// high, apart from the others, and holding nothing but white and shades between white
// and the ink (so no paper shows through when a glyph is printed). Prints each breach.
bool CheckRecords(const Image& sheet, const std::vector<GlyphRecord>& records, Colour ink,
                  int line_height);

// Writes the records as "C left top right bottom" lines in decimal, LF line ends.
bool WriteGlyphMetrics(const std::string& path, const std::vector<GlyphRecord>& records);

// Draws `text` for decoration (not a glyph of the font) with its baseline at y, letters
// `tracking` pixels further apart than the face spaces them.
void DrawLabel(Image& image, const TypeFace& face, int pixel_size, int x, int baseline,
               const std::string& text, Colour colour, int tracking);

// The width DrawLabel gives `text`.
int LabelWidth(const TypeFace& face, int pixel_size, const std::string& text, int tracking);

}  // namespace assetgen
