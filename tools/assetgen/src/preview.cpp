// assetpreview: shows how the assets look on a screen of a given size, for a person to
// judge them. It reads the files as the program does (the metrics file through the same
// fscanf format), stretches the sheet over the screen, and prints the default text at
// (10, 10), the display-mode line at height - 50 and the banner at (1, 400) with the
// program's spacing and the white colour key.
//
//   assetpreview ASSET_DIR WIDTH HEIGHT OUTPUT.bmp
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "image.h"

namespace assetgen {
namespace {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

bool ReadMetrics(const std::string& path, Box (&table)[256]) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  for (Box& b : table) b = Box{};
  char ch = 0;
  int l = 0, t = 0, r = 0, b = 0;
  while (!std::feof(file)) {
    std::fscanf(file, "%c %i %i %i %i\n", &ch, &l, &t, &r, &b);
    table[static_cast<unsigned char>(ch)] = Box{l, t, r, b};
  }
  std::fclose(file);
  return true;
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// Only what assetgen writes: 24 bits, uncompressed, bottom-up.
bool ReadBmp(const std::string& path, std::vector<Rgb>& pixels, int& width, int& height) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(file)), {});
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || (d[28] | d[29] << 8) != 24) return false;
  const uint32_t offset = Le32(d, 10);
  width = static_cast<int>(Le32(d, 18));
  height = static_cast<int>(Le32(d, 22));
  const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  if (d.size() < offset + row * height) return false;
  pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = &d[offset + row * (height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<size_t>(y) * width + x] = {src[3 * x + 2], src[3 * x + 1], src[3 * x]};
    }
  }
  return true;
}

struct Sheet {
  std::vector<Rgb> pixels;
  int width = 0, height = 0;
  Box glyphs[256];
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The program's layout: 4 pixels between glyphs, a space 18 plus the width of the
// glyph before it, lines the height of "A" plus 4 apart.
void Print(Image& screen, const Sheet& sheet, int x, int y, const std::string& text) {
  int advance = 0;
  int line = 0;
  unsigned char previous = 0;
  for (char c : text) {
    const auto ch = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const int previous_width = sheet.glyphs[previous].width();
    if (ch == ' ') {
      advance += 18 + previous_width;
    } else if (ch == '\n') {
      advance = 0;
      line += sheet.glyphs['A'].height() + 4;
    } else if (ch >= 0x21 && ch <= 0x7F) {
      advance += previous_width + 4;
      const Box& g = sheet.glyphs[ch];
      for (int gy = g.top; gy < g.bottom; ++gy) {
        for (int gx = g.left; gx < g.right; ++gx) {
          const Rgb p = sheet.At(gx, gy);
          const int sx = x + advance + gx - g.left;
          const int sy = y + line + gy - g.top;
          if (p == kWhite || sx < 0 || sy < 0 || sx >= screen.width() || sy >= screen.height())
            continue;
          screen.Set(sx, sy, p);
        }
      }
    }
    previous = ch;  // whatever its class, the byte sets the next step
  }
}

}  // namespace
}  // namespace assetgen

int main(int argc, char** argv) {
  using namespace assetgen;
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s ASSET_DIR WIDTH HEIGHT OUTPUT.bmp\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  static Sheet sheet;
  if (!ReadBmp(dir + "BaseFont.bmp", sheet.pixels, sheet.width, sheet.height) ||
      !ReadMetrics(dir + "BaseFont.txt", sheet.glyphs)) {
    std::fprintf(stderr, "assetpreview: cannot read the assets in %s\n", argv[1]);
    return 1;
  }
  Image screen(width, height, kWhite);
  // Each screen pixel takes the sheet pixel under its centre, as the platform's
  // StretchBlt does (seen under Wine).
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      screen.Set(x, y,
                 sheet.At(static_cast<int>((2 * x + 1) * int64_t{sheet.width} / (2 * width)),
                          static_cast<int>((2 * y + 1) * int64_t{sheet.height} / (2 * height))));
    }
  }
  Print(screen, sheet, 10, 10, "typist@example.com");
  char mode[128];
  std::snprintf(mode, sizeof mode, "Current Display Mode: %d x %d %dbps ", width, height, 32);
  Print(screen, sheet, 1, height - 50, mode);
  Print(screen, sheet, 1, 400, "THIS IS AN TYPEWRITER Program\n\nEnJoy it!\n\nQyx\nBuild:20.12.98");
  return screen.WriteBmp(argv[4]) ? 0 : 1;
}
