// A small font made for tests: glyphs of chosen sizes, each a solid block of
// its own colour with a white (transparent) hole in its middle.
#pragma once

#include <string>
#include <vector>

#include "ddraw_support.h"
#include "font/BitmapFont.h"
#include "test_files.h"

namespace testing_support {

struct TestGlyph {
  char character;
  int width;
  int height;
  uint32_t colour;  // 0x00RRGGBB
};

// The widths and height of the worked example: A 20, B 18, C 19, D 17, all
// 26 high.
inline const std::vector<TestGlyph>& ExampleGlyphs() {
  static const std::vector<TestGlyph> glyphs = {{'A', 20, 26, 0xFF0000},
                                                {'B', 18, 26, 0x00FF00},
                                                {'C', 19, 26, 0x0000FF},
                                                {'D', 17, 26, 0xFF00FF},
                                                {'!', 6, 26, 0x808000}};
  return glyphs;
}

// Writes "<baseName>.txt" and "<baseName>.bmp" with the glyphs side by side
// in a 24-bit sheet, on white. Returns the glyphs' rectangles in order.
inline std::vector<RECT> WriteTestFont(const std::string& baseName,
                                       const std::vector<TestGlyph>& glyphs) {
  std::vector<RECT> rects;
  int x = 0, height = 1;
  std::string metrics;
  for (const TestGlyph& g : glyphs) {
    rects.push_back(RECT{x, 0, x + g.width, g.height});
    metrics += std::string(1, g.character) + " " + std::to_string(x) + " 0 " +
               std::to_string(x + g.width) + " " + std::to_string(g.height) + "\n";
    x += g.width + 2;
    if (g.height > height) height = g.height;
  }
  WriteFile(baseName + ".txt", metrics);
  WriteFile(baseName + ".bmp", MakeBmp(x, height, 24, [&](int px, int py) -> uint32_t {
              for (size_t i = 0; i < glyphs.size(); ++i) {
                const RECT& r = rects[i];
                if (px >= r.left && px < r.right && py >= r.top && py < r.bottom) {
                  bool hole = px == (r.left + r.right) / 2 && py == (r.top + r.bottom) / 2;
                  return hole ? 0xFFFFFF : glyphs[i].colour;
                }
              }
              return 0xFFFFFF;
            }));
  return rects;
}

}  // namespace testing_support
