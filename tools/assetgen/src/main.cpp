// assetgen: makes the program's assets, the same bytes on every run.
//
//   assetgen OUTPUT_DIR [FONT_FILE]
//
// writes BaseFont.bmp (the glyph sheet, also the backdrop), BaseFont.txt (where each glyph
// lies in it), TWSND.wav (a key strike) and TWENTERSND.wav (a carriage return with bell).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backdrop.h"
#include "glyph_sheet.h"
#include "image.h"
#include "sounds.h"
#include "stamp.h"
#include "wave_file.h"

namespace assetgen {
namespace {

// Courier Prime, from Debian's fonts-courier-prime: a typewriter face.
constexpr const char* kDefaultFont = "/usr/share/fonts/opentype/courier-prime/Courier Prime.otf";

// 4:3, the shape of most screens it is stretched over, so it is not distorted much.
constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 480;

// Every glyph's rectangle is one line box high; the program steps lines by the height
// of "A" plus 4, so 26 gives lines 30 pixels apart.
constexpr int kLineHeight = 26;
constexpr int kPixelSize = 26;
constexpr double kEmbolden = 0.55;

// The first character of the first row is the first record of the metrics file: it must
// be visible, since the reader takes the file's very first byte as a character.
const std::vector<std::string> kRows = {
    "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "0123456789", ".,:;!?'\"()[]{}<>", "@#$%&*+-=/\\|_~^`",
};

constexpr int kGlyphGap = 5;
constexpr int kRowGap = 6;
constexpr int kCardPadding = 14;
constexpr int kCardRight = kSheetWidth - 22;
constexpr int kCardTop = 36;
constexpr int kTitleSize = 11;
constexpr int kTitleBand = 30;  // from the card's top to its first glyph row

// The maker's stamp, lower right: clear of the banner at the left and of the mode line
// at the bottom on the usual screen sizes.
constexpr double kStampX = 540;
constexpr double kStampY = 350;
constexpr double kStampRadius = 52;
const Colour kStampInk{158, 52, 48};

const Colour kInk{30, 26, 24};
const Colour kLabelInk{142, 128, 106};

bool Run(const std::string& out_dir, const std::string& font_path) {
  auto face = TypeFace::Open(font_path);
  if (!face) {
    std::fprintf(stderr, "assetgen: install Debian's fonts-courier-prime\n");
    return false;
  }
  GlyphRows glyphs;
  if (!RenderRows(*face, kRows, kPixelSize, kEmbolden, kLineHeight, glyphs)) return false;

  int widest = 0;
  for (const auto& row : glyphs.rows) widest = std::max(widest, RowWidth(row, kGlyphGap));
  const int rows = static_cast<int>(glyphs.rows.size());
  const int block_height = rows * kLineHeight + (rows - 1) * kRowGap;
  const Rect card{kCardRight - widest - 2 * kCardPadding, kCardTop, kCardRight,
                  kCardTop + kTitleBand + block_height + kCardPadding + 4};

  Image sheet(kSheetWidth, kSheetHeight, kWhite);
  PaintPaper(sheet);
  PaintStamp(sheet, *face,
             {kStampX, kStampY, kStampRadius, -0.21, kStampInk, 0.55, "QUORBEL WORKS",
              "* INSPECTED *", "20.12.98"});
  PaintCard(sheet, card);
  const int inner_left = card.left + kCardPadding;
  const int inner_right = card.right - kCardPadding;
  const int title_baseline = card.top + 17;
  DrawLabel(sheet, *face, kTitleSize, inner_left, title_baseline, "TYPE SPECIMEN", kLabelInk, 2);
  const std::string face_name = "COURIER PRIME";
  DrawLabel(sheet, *face, kTitleSize, inner_right - LabelWidth(*face, kTitleSize, face_name, 2),
            title_baseline, face_name, kLabelInk, 2);
  PaintRule(sheet, inner_left, inner_right, card.top + 23, kLabelInk, 0.55);

  const InkStyle ink{kInk, 0.10, 0.10};
  const auto records =
      DrawRows(sheet, glyphs, inner_left, card.top + kTitleBand, kGlyphGap, kRowGap, ink);
  if (!CheckRecords(sheet, records, kInk, kLineHeight)) return false;

  const std::string dir = out_dir + "/";
  bool ok = sheet.WriteBmp(dir + "BaseFont.bmp");
  ok = WriteGlyphMetrics(dir + "BaseFont.txt", records) && ok;
  // -3 dBFS: loud enough to hear over the room, with headroom for the mixer.
  const double peak = 0.7079;
  ok = WriteWave(dir + "TWSND.wav", KeyStrike(), kSampleRate, peak) && ok;
  ok = WriteWave(dir + "TWENTERSND.wav", CarriageReturn(), kSampleRate, peak) && ok;
  if (!ok) std::fprintf(stderr, "assetgen: cannot write into %s\n", out_dir.c_str());
  return ok;
}

}  // namespace
}  // namespace assetgen

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [FONT_FILE]\n", argv[0]);
    return 2;
  }
  return assetgen::Run(argv[1], argc == 3 ? argv[2] : assetgen::kDefaultFont) ? 0 : 1;
}
