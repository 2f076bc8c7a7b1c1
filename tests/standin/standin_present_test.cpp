// The presenting both backends share (platform/present/): a picture in any of
// the stand-in's surface layouts copied into an XRGB frame, the browser
// backend's, at its size or scaled, comes out as the picture, and the frame
// reads back as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layout_picture.h"
#include "present/pixel_surface.h"

namespace {

using standin::backend::PixelView;
using standin_test::kQuarters;
using standin_test::MakePicture;
using standin_test::Near;
using standin_test::Picture;
using standin_test::QuarterOf;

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
