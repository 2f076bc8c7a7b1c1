// For the LoadImageA tests: .bmp files written by the tests themselves, and
// removed again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace image_test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bottom-up BMP with a 40-byte header. `pixel(x, y)` is an index for 1,
// 4 and 8 bits (with `colors`), else the stored value (0x00RRGGBB, or 5-5-5
// for 16 bits).
inline Bytes MakeBmp(int width, int height, int bits,
                     const std::function<uint32_t(int, int)>& pixel,
                     const std::vector<RGBQUAD>& colors = {}) {
  const uint32_t stride = ((width * bits + 31) / 32) * 4;
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(colors.size());
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, offset + stride * height);
  Put32(b, 0);
  Put32(b, offset);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(width));
  Put32(b, static_cast<uint32_t>(height));
  Put16(b, 1);
  Put16(b, static_cast<uint32_t>(bits));
  Put32(b, BI_RGB);
  Put32(b, stride * height);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, static_cast<uint32_t>(colors.size()));
  Put32(b, 0);
  for (const RGBQUAD& c : colors) {
    b.push_back(c.rgbBlue);
    b.push_back(c.rgbGreen);
    b.push_back(c.rgbRed);
    b.push_back(0);
  }
  for (int row = height - 1; row >= 0; --row) {
    Bytes line(stride, 0);
    for (int x = 0; x < width; ++x) {
      uint32_t v = pixel(x, row);
      if (bits == 1)
        line[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
      else if (bits == 4)
        line[x / 2] |= static_cast<uint8_t>((v & 0xF) << (x % 2 ? 0 : 4));
      else
        for (int k = 0; k < bits / 8; ++k)
          line[x * bits / 8 + k] = static_cast<uint8_t>(v >> (8 * k));
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

inline void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes `bytes` to `name` in the working directory for the life of the object.
class TestFile {
 public:
  TestFile(std::string name, const Bytes& bytes) : name_(std::move(name)) {
    FILE* f = std::fopen(name_.c_str(), "wb");
    if (f) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  ~TestFile() { std::remove(name_.c_str()); }
  TestFile(const TestFile&) = delete;
  TestFile& operator=(const TestFile&) = delete;
  const char* name() const { return name_.c_str(); }

 private:
  std::string name_;
};

inline HBITMAP LoadFile(const char* name, int cx = 0, int cy = 0,
                        UINT flags = LR_LOADFROMFILE | LR_CREATEDIBSECTION) {
  return static_cast<HBITMAP>(LoadImageA(nullptr, name, IMAGE_BITMAP, cx, cy, flags));
}

}  // namespace image_test
