#include "image.h"

#include <cmath>
#include <fstream>

namespace assetgen {

uint8_t ToByte(double v) {
  if (v <= 0.0) return 0;
  if (v >= 255.0) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

void Image::Blend(int x, int y, Colour c, double alpha) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.0) return;
  if (alpha > 1.0) alpha = 1.0;
  Rgb& p = pixels_[Index(x, y)];
  p.r = ToByte(p.r + (c.r - p.r) * alpha);
  p.g = ToByte(p.g + (c.g - p.g) * alpha);
  p.b = ToByte(p.b + (c.b - p.b) * alpha);
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool Image::WriteBmp(const std::string& path) const {
  // Written field by field rather than through a struct so that the bytes do not depend on
  // the compiler's padding or the host's byte order.
  const uint32_t row_bytes = (static_cast<uint32_t>(width_) * 3 + 3) & ~3u;
  const uint32_t image_bytes = row_bytes * height_;
  const uint32_t header_bytes = 14 + 40;
  std::vector<uint8_t> out;
  out.reserve(header_bytes + image_bytes);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  Put32(out, header_bytes + image_bytes);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, header_bytes);
  // BITMAPINFOHEADER: positive height, so rows go bottom-up; BI_RGB, 24 bits.
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width_));
  Put32(out, static_cast<uint32_t>(height_));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, image_bytes);
  Put32(out, 2835);  // 72 dots per inch, in dots per metre
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = height_ - 1; y >= 0; --y) {
    for (int x = 0; x < width_; ++x) {
      const Rgb p = Get(x, y);
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    for (uint32_t pad = static_cast<uint32_t>(width_) * 3; pad < row_bytes; ++pad) out.push_back(0);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace assetgen
