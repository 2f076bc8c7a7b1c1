// The presenting both backends share (platform/present/): a picture in any of
// the stand-in's surface layouts copied into an XRGB frame, the browser
// backend's, at its size or scaled, comes out as the picture, and the frame
// reads back as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "present/pixel_surface.h"

namespace {

using standin::backend::PixelView;

// A 4 x 2 picture of four colours, one in each quarter, in `bits`' layout.
struct Picture {
  std::vector<uint8_t> bytes;
  uint32_t palette[256] = {};
  PixelView view;
};

constexpr uint32_t kQuarters[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

int QuarterOf(int x, int y, int width, int height) {
  return (x >= width / 2) + 2 * (y >= height / 2);
}

void MakePicture(int bits, Picture& p) {
  const int width = 4, height = 2, bytes = bits / 8;
  p.bytes.assign(static_cast<size_t>(width * height * bytes), 0);
  for (int i = 0; i < 4; ++i) p.palette[i + 200] = kQuarters[i];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int quarter = QuarterOf(x, y, width, height);
      uint32_t value = kQuarters[quarter];
      if (bits == 8) value = static_cast<uint32_t>(200 + quarter);
      if (bits == 16)  // 5-6-5
        value = (value >> 19 & 0x1F) << 11 | (value >> 10 & 0x3F) << 5 | (value >> 3 & 0x1F);
      std::memcpy(&p.bytes[static_cast<size_t>((y * width + x) * bytes)], &value,
                  static_cast<size_t>(bytes));
    }
  p.view.pixels = p.bytes.data();
  p.view.width = width;
  p.view.height = height;
  p.view.pitch = width * bytes;
  p.view.bitsPerPixel = bits;
  if (bits == 16) {
    p.view.redMask = 0xF800;
    p.view.greenMask = 0x07E0;
    p.view.blueMask = 0x001F;
  }
  if (bits == 24) {
    p.view.redMask = 0xFF0000;
    p.view.greenMask = 0x00FF00;
    p.view.blueMask = 0x0000FF;
  }
  if (bits == 8) p.view.palette = p.palette;
}

// 16-bit pixels keep 5 or 6 bits of each channel; the rest exactly.
bool Near(uint32_t shown, uint32_t wanted, int bits) {
  const int tolerance = bits == 16 ? 8 : 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(shown >> shift & 0xFF);
    const int b = static_cast<int>(wanted >> shift & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

struct Case {
  int bits;
  int width, height;  // the frame's
};

class PresentTest : public testing::TestWithParam<Case> {};

TEST_P(PresentTest, TheFrameHoldsThePicture) {
  const Case c = GetParam();
  Picture picture;
  MakePicture(c.bits, picture);
  std::vector<uint32_t> frame(static_cast<size_t>(c.width) * c.height, 0x123456);
  standin::present::SurfacePtr surface =
      standin::present::SurfaceOverXrgb(frame.data(), c.width, c.height);
  ASSERT_TRUE(surface);
  standin::present::PutPixels(picture.view, surface.get());

  int readWidth = 0, readHeight = 0;
  std::vector<uint32_t> read;
  ASSERT_TRUE(standin::present::ReadXrgb(surface.get(), &readWidth, &readHeight, &read));
  ASSERT_EQ(readWidth, c.width);
  ASSERT_EQ(readHeight, c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const size_t i = static_cast<size_t>(y) * c.width + x;
      const uint32_t wanted = kQuarters[QuarterOf(x, y, c.width, c.height)];
      ASSERT_TRUE(Near(frame[i] & 0xFFFFFF, wanted, c.bits))
          << std::hex << frame[i] << " for " << wanted << std::dec << " at " << x << ", " << y;
      ASSERT_EQ(read[i], frame[i] & 0xFFFFFF) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PresentTest,
                         testing::Values(Case{8, 4, 2}, Case{8, 8, 4}, Case{8, 12, 6},
                                         Case{16, 4, 2}, Case{16, 8, 4}, Case{24, 4, 2},
                                         Case{24, 8, 4}, Case{32, 4, 2}, Case{32, 8, 4}),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::to_string(info.param.bits) + "BitsInto" +
                                  std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

// A picture the frame cannot take leaves the frame as it was.
TEST(PresentTest, NoPixelsLeaveTheFrame) {
  std::vector<uint32_t> frame(8, 0x123456);
  standin::present::SurfacePtr surface = standin::present::SurfaceOverXrgb(frame.data(), 4, 2);
  ASSERT_TRUE(surface);
  PixelView none;
  none.width = 4;
  none.height = 2;
  none.pitch = 16;
  standin::present::PutPixels(none, surface.get());
  for (uint32_t pixel : frame) EXPECT_EQ(pixel, 0x123456u);
}

}  // namespace
