/*
 * Turns characters into trimmed coverage masks, lays them out as ink on white rectangles and
 * reports where each one lies. RenderRows fills a GlyphRows, DrawRows paints it and returns the
 * records, and those go through CheckRecords to WriteGlyphMetrics in the same order. Labels take a
 * separate path that leaves no records. All rendering goes through one FT_Face, whose size,
 * transform and glyph slot are shared state that even the const methods change, so each call sets
 * what it needs and one TypeFace must not serve two threads at once.
 */
#include "glyph_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "random.h"

namespace assetgen {

struct TypeFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first, because FT_Done_FreeType also destroys the faces of its library and would
  // leave this handle dangling. The null checks cover an Open that stopped halfway.
  ~Impl() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

TypeFace::TypeFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
TypeFace::~TypeFace() = default;

std::unique_ptr<TypeFace> TypeFace::Open(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  if (FT_Init_FreeType(&impl->library) != 0) {
    std::fprintf(stderr, "assetgen: FreeType does not start\n");
    return nullptr;
  }
  if (FT_New_Face(impl->library, path.c_str(), 0, &impl->face) != 0) {
    std::fprintf(stderr, "assetgen: cannot open the font %s\n", path.c_str());
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<TypeFace>(new TypeFace(std::move(impl)));
}

namespace {

// No hinting: the outlines alone decide the pixels, so the sheet does not change with
// the hinting engines of FreeType releases, and a typed look needs no grid fitting.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace

bool TypeFace::Render(char ch, int pixel_size, double embolden, RenderedGlyph& out) const {
  // A transform stays on the face for later loads, so it is cleared before an upright glyph.
  FT_Set_Transform(impl_->face, nullptr, nullptr);
  return Load(ch, pixel_size, embolden, out);
}

bool TypeFace::RenderTurned(char ch, int pixel_size, double angle, RenderedGlyph& out) const {
  // FreeType's y axis points up, so a counter-clockwise turn there is one on the page too.
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // The matrix is in 16.16 fixed point, in the order xx, xy, yx, yy. A quarter turn gives {0,
  // -65536, 65536, 0}, which takes (1, 0) to (0, 1), that is, upwards.
  FT_Matrix turn{static_cast<FT_Fixed>(std::lround(c * 65536.0)),
                 static_cast<FT_Fixed>(std::lround(-s * 65536.0)),
                 static_cast<FT_Fixed>(std::lround(s * 65536.0)),
                 static_cast<FT_Fixed>(std::lround(c * 65536.0))};
  FT_Set_Transform(impl_->face, &turn, nullptr);
  const bool ok = Load(ch, pixel_size, 0.0, out);
  FT_Set_Transform(impl_->face, nullptr, nullptr);
  return ok;
}

bool TypeFace::Load(char ch, int pixel_size, double embolden, RenderedGlyph& out) const {
  FT_Face face = impl_->face;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(ch));
  // Index 0 is the face's missing-glyph shape; without this test it would be drawn as if it were
  // the character.
  if (index == 0 || FT_Load_Glyph(face, index, kLoadFlags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  // Outline units are 1/64 pixel: 0.55 becomes 35.2, cut to 35.
  if (embolden > 0.0) FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(embolden * 64.0));
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;

  const FT_Bitmap& bitmap = slot->bitmap;
  const int rows = static_cast<int>(bitmap.rows);
  const int cols = static_cast<int>(bitmap.width);
  // Rows are pitch bytes apart, which need not equal the width.
  auto at = [&](int x, int y) { return bitmap.buffer[y * bitmap.pitch + x]; };
  // The box starts inside out, so the first inked pixel sets all four sides, and x1 still at -1
  // means no ink was found.
  int x0 = cols, x1 = -1, y0 = rows, y1 = -1;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      if (at(x, y) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return false;  // a printable character with no ink
  out.ch = ch;
  out.width = x1 - x0 + 1;
  out.height = y1 - y0 + 1;
  // Trimming blank rows from the top lowers the top: bitmap_top 18 with y0 = 1 leaves 17 rows.
  // Trimmed columns move left the other way.
  out.top = slot->bitmap_top - y0;
  out.left = slot->bitmap_left + x0;
  // The pixels are copied because the next load on this face reuses the slot's bitmap.
  out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.coverage[static_cast<size_t>(y) * out.width + x] = at(x0 + x, y0 + y);
    }
  }
  return true;
}

int TypeFace::Advance(char ch, int pixel_size) const {
  FT_Face face = impl_->face;
  FT_Set_Transform(face, nullptr, nullptr);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));
  if (FT_Load_Char(face, static_cast<unsigned char>(ch), kLoadFlags) != 0) return 0;
  // The advance is in 1/64 pixel, and adding 32 rounds it to the nearest: 998 (15.6 pixels) gives
  // 1030 >> 6 = 16.
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

// Renders everything before fixing the line box, since the box needs the highest and lowest ink of
// all rows. A space makes it fail, because Render rejects a glyph without ink. After a failure,
// out may hold some rows but no ascent or descent.
bool RenderRows(const TypeFace& face, const std::vector<std::string>& rows, int pixel_size,
                double embolden, int line_height, GlyphRows& out) {
  out = GlyphRows{};
  int ascent = 0;
  int descent = 0;
  for (const std::string& text : rows) {
    std::vector<RenderedGlyph> row;
    for (char ch : text) {
      RenderedGlyph glyph;
      if (!face.Render(ch, pixel_size, embolden, glyph)) {
        std::fprintf(stderr, "assetgen: the font has no glyph for '%c'\n", ch);
        return false;
      }
      ascent = std::max(ascent, glyph.top);
      // Negative for a glyph that floats above the baseline, such as a quote mark 8 high with top
      // 17; the maximum then keeps the old value.
      descent = std::max(descent, glyph.height - glyph.top);
      row.push_back(std::move(glyph));
    }
    out.rows.push_back(std::move(row));
  }
  if (ascent + descent > line_height) {
    std::fprintf(stderr, "assetgen: the glyphs need %d rows, more than the line's %d\n",
                 ascent + descent, line_height);
    return false;
  }
  // Spare rows go half above, half below, so the ink sits in the middle of the box.
  const int spare = line_height - ascent - descent;
  // The odd row goes below: ascent 17 and descent 6 in a line of 26 leave 3 spare, giving 18 and
  // 8.
  out.ascent = ascent + spare / 2;
  out.descent = descent + (spare - spare / 2);
  return true;
}

int RowWidth(const std::vector<RenderedGlyph>& row, int gap) {
  int width = 0;
  for (const RenderedGlyph& glyph : row) width += glyph.width;
  // Gaps lie only between glyphs: widths 10, 12 and 8 with gap 5 make 40. The test for empty keeps
  // the unsigned size() - 1 from wrapping.
  if (!row.empty()) width += gap * static_cast<int>(row.size() - 1);
  return width;
}

// Glyphs are set by ink width plus gap, not by the font's advance. Clearing uses the unchecked
// Set, so the caller must place the rows inside the sheet.
std::vector<GlyphRecord> DrawRows(Image& sheet, const GlyphRows& glyphs, int x, int y, int gap,
                                  int row_gap, const InkStyle& ink) {
  std::vector<GlyphRecord> records;
  int row_top = y;
  for (const auto& row : glyphs.rows) {
    int left = x;
    const int baseline = row_top + glyphs.ascent;
    for (const RenderedGlyph& glyph : row) {
      const GlyphRecord record{glyph.ch, left, row_top, left + glyph.width,
                               row_top + glyphs.line_height()};
      // Every pixel of the rectangle that is not pure white gets printed, so the
      // rectangle starts out white whatever the backdrop painted there.
      for (int py = record.top; py < record.bottom; ++py) {
        for (int px = record.left; px < record.right; ++px) sheet.Set(px, py, kWhite);
      }
      // Each key strikes with its own force: a slightly lighter or darker letter.
      Random strike(0x5EED0000u + static_cast<unsigned char>(glyph.ch));
      const double force = strike.Uniform(0.94, 1.0);
      const int ink_top = baseline - glyph.top;
      for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
          const int px = left + gx;
          const int py = ink_top + gy;
          // The ribbon's weave leaves the ink a little uneven.
          const double weave = ValueNoise(px, py, 2.3, 1.7, 0x0121BB0Au);
          const double alpha = glyph.At(gx, gy) / 255.0 * force * (1.0 - ink.wear * weave);
          // With a threshold of 0.10, coverage 25 is out even at full force, as 25 / 255 is 0.098.
          if (alpha < ink.threshold) continue;
          sheet.Blend(px, py, ink.colour, alpha);
        }
      }
      records.push_back(record);
      left += glyph.width + gap;
    }
    row_top += glyphs.line_height() + row_gap;
  }
  return records;
}

bool CheckRecords(const Image& sheet, const std::vector<GlyphRecord>& records, Colour ink,
                  int line_height) {
  bool ok = true;
  for (size_t i = 0; i < records.size(); ++i) {
    const GlyphRecord& r = records[i];
    if (r.left < 0 || r.top < 0 || r.right > sheet.width() || r.bottom > sheet.height() ||
        r.right <= r.left || r.bottom - r.top != line_height) {
      std::fprintf(stderr, "assetgen: '%c' has a bad rectangle\n", r.ch);
      ok = false;
      // Skips the pixel test, as Get does not check its coordinates.
      continue;
    }
    for (size_t j = 0; j < i; ++j) {
      const GlyphRecord& o = records[j];
      // Sides are half-open, so rectangles that merely touch pass: one ending at 5 and one
      // starting at 5 share no column.
      if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) {
        std::fprintf(stderr, "assetgen: '%c' overlaps '%c'\n", r.ch, o.ch);
        ok = false;
      }
    }
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        // A blend of white and ink at some opacity: every channel at the same fraction
        // of the way, within rounding (the red channel that t comes from is rounded too).
        const Rgb p = sheet.Get(x, y);
        // Red gives the fraction, so the ink's red must be below 255. With ink (30, 26, 24), a red
        // of 142 gives t = 0.502 and calls for green and blue near 140 and 139. A red darker than
        // the ink's pushes t above 1 and fails.
        const double t = (255.0 - p.r) / (255.0 - ink.r);
        const bool on_line = std::fabs(255.0 - t * (255.0 - ink.g) - p.g) <= 1.5 &&
                             std::fabs(255.0 - t * (255.0 - ink.b) - p.b) <= 1.5 && t <= 1.0;
        if (!on_line) {
          std::fprintf(stderr, "assetgen: '%c' has a stray colour at (%d, %d)\n", r.ch, x, y);
          ok = false;
        }
      }
    }
  }
  return ok;
}

bool WriteGlyphMetrics(const std::string& path, const std::vector<GlyphRecord>& records) {
  // Plain decimal through %d: never a leading zero, which the reader would take for octal.
  std::string text;
  // Room enough: a character, four numbers of up to 11 characters, four spaces, the newline and
  // the final null come to 51.
  char line[64];
  for (const GlyphRecord& r : records) {
    std::snprintf(line, sizeof line, "%c %d %d %d %d\n", r.ch, r.left, r.top, r.right, r.bottom);
    text += line;
  }
  // Binary mode keeps Windows from writing each newline as CR LF.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file);
}

void DrawLabel(Image& image, const TypeFace& face, int pixel_size, int x, int baseline,
               const std::string& text, Colour colour, int tracking) {
  int pen = x;
  for (char ch : text) {
    RenderedGlyph glyph;
    // A space or a character that fails to render draws nothing, but the pen still moves on below,
    // so the spacing agrees with LabelWidth.
    if (ch != ' ' && face.Render(ch, pixel_size, 0.0, glyph)) {
      // Centre the ink in the letter's cell, as a monospaced face sets it.
      const int cell = face.Advance(ch, pixel_size);
      // The font's own side bearing is ignored. Ink 4 wide in a cell of 7 starts 1 pixel in; ink
      // wider than its cell starts left of the pen.
      const int left = pen + (cell - glyph.width) / 2;
      for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
          image.Blend(left + gx, baseline - glyph.top + gy, colour, glyph.At(gx, gy) / 255.0);
        }
      }
    }
    pen += face.Advance(ch, pixel_size) + tracking;
  }
}

int LabelWidth(const TypeFace& face, int pixel_size, const std::string& text, int tracking) {
  int width = 0;
  for (char ch : text) width += face.Advance(ch, pixel_size) + tracking;
  // The loop adds tracking after the last letter too, so one is taken off: three letters of
  // advance 7 with tracking 2 give 27 - 2 = 25. Empty text would otherwise come out as minus the
  // tracking.
  return text.empty() ? 0 : width - tracking;
}

}  // namespace assetgen
