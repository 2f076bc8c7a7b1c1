// An 8-bit RGB picture, top row first, and its writer as an uncompressed 24-bit BMP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

constexpr Rgb kWhite{255, 255, 255};

// A colour with components as doubles in 0..255, for painting before the final rounding.
struct Colour {
  double r, g, b;
};

class Image {
 public:
  Image(int width, int height, Rgb fill);

  int width() const { return width_; }
  int height() const { return height_; }

  Rgb Get(int x, int y) const { return pixels_[Index(x, y)]; }
  void Set(int x, int y, Rgb c) { pixels_[Index(x, y)] = c; }

  // Lays `c` over the pixel with opacity `alpha` (0..1); pixels outside the picture are
  // left alone so callers may paint across the edges.
  void Blend(int x, int y, Colour c, double alpha);

  // Writes the picture as a bottom-up 24-bit BMP with a BITMAPINFOHEADER. Returns false
  // when the file cannot be written.
  bool WriteBmp(const std::string& path) const;

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

// Rounds a 0..255 component to a byte, clamping what lies outside.
uint8_t ToByte(double v);

}  // namespace assetgen
