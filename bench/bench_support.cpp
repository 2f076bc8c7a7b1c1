/*
 * Builds repeatable input for the benchmarks: TypicalText cycles through a fixed word list, so
 * each run gets the same text, and Layout turns such a text into glyph rectangles and positions
 * without drawing.
 */
#include "bench_support.h"

#include <filesystem>
#include <memory>

namespace bench {

void UseAssets() {
  // The static pointer keeps the directory until the process exits and makes later calls return at
  // once.
  static std::unique_ptr<testing_support::ScratchDirectory> dir;
  if (dir) return;
  dir = std::make_unique<testing_support::ScratchDirectory>();
  for (const char* asset : {"BaseFont.bmp", "BaseFont.txt", "TWSND.wav", "TWENTERSND.wav"})
    std::filesystem::copy_file(std::filesystem::path(QUORBEL_ASSETS_DIR) / asset, asset);
}

std::string TypicalText() {
  const char* words[] = {"THE",   "QUICK", "BROWN", "FOX",  "JUMPS",      "OVER",
                         "THE",   "LAZY",  "DOG",   "1998", "TYPEWRITER", "QUORBEL@EXAMPLE.COM",
                         "ENJOY", "IT!"};
  std::string text;
  size_t lineLength = 0, i = 0;
  while (text.size() < 1023) {
    std::string word = words[i++ % (sizeof words / sizeof *words)];
    // The first line ends after TYPEWRITER at 59 characters, since the next word's 19 would make
    // 78.
    if (lineLength + word.size() > 60) {
      text += '\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      text += ' ';
      ++lineLength;
    }
    text += word;
    lineLength += word.size();
  }
  // The loop can overshoot within a word; 1023 characters and a terminating null fill
  // kDisplayTextSize exactly.
  text.resize(1023);
  return text;
}

std::vector<PlacedGlyph> Layout(const BitmapFont& font, const std::string& text, int x, int y) {
  std::vector<PlacedGlyph> out;
  int advance = 0, line = 0;
  unsigned char previous = 0;
  for (unsigned char c : text) {
    const RECT& prev = font.glyphTable[previous];
    if (c == ' ') {
      advance += font.spaceWidth + (prev.right - prev.left);
    } else if (c == '\n') {
      advance = 0;
      const RECT& a = font.glyphTable['A'];
      line += a.bottom - a.top + 4;
    } else if (c > 0x20 && c < 0x80) {
      // The step is the previous character's width plus 4, so a glyph after one 18 wide lands 22
      // further right.
      advance += prev.right - prev.left + 4;
      out.push_back({font.glyphTable[c], x + advance, y + line});
    }
    previous = c;
  }
  return out;
}

}  // namespace bench
