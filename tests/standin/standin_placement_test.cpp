// The presenting rule (platform/present/placement.h) and a picture placed by
// it in a frame: the largest whole factor that fits, each pixel a crisp
// block, centred on black; fitted with the aspect kept where none fits; the
// whole output covered when the mode is the output's logical size.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layout_picture.h"
#include "present/pixel_surface.h"
#include "present/placement.h"

namespace {

using standin::present::Place;
using standin::present::Placement;

struct PlaceCase {
  const char* name;
  int pictureWidth, pictureHeight, targetWidth, targetHeight, logicalWidth, logicalHeight;
  Placement want;
};

const PlaceCase kPlaceCases[] = {
    {"SameSize", 816, 612, 816, 612, 816, 612, {0, 0, 816, 612, 1}},
    {"TwiceExactly", 640, 480, 1280, 960, 1280, 960, {0, 0, 1280, 960, 2}},
    {"TwiceCentred", 640, 480, 1300, 1000, 1300, 1000, {10, 20, 1280, 960, 2}},
    {"ThriceInAWideWindow", 320, 240, 2000, 800, 2000, 800, {520, 40, 960, 720, 3}},
    {"OnceCentredOnBlack", 640, 480, 1200, 700, 1200, 700, {280, 110, 640, 480, 1}},
    {"SmallerSameAspect", 1024, 768, 816, 612, 816, 612, {0, 0, 816, 612, 0}},
    {"SmallerTooHigh", 1024, 768, 816, 700, 816, 700, {0, 44, 816, 612, 0}},
    {"SmallerTooWide", 1024, 768, 900, 612, 900, 612, {42, 0, 816, 612, 0}},
    {"OutputAtScale2", 960, 540, 1920, 1080, 960, 540, {0, 0, 1920, 1080, 2}},
    {"OutputAtScale1Point5", 1280, 720, 1920, 1080, 1280, 720, {0, 0, 1920, 1080, 0}},
    {"WindowAtScale2Resized", 640, 480, 2000, 1600, 1000, 800, {40, 80, 1920, 1440, 3}},
    {"WindowAtScale2TwiceOnly", 640, 480, 2000, 1200, 1000, 600, {360, 120, 1280, 960, 2}},
    {"WindowAtScale2SmallerThanLogical", 640, 480, 1400, 900, 700, 450, {100, 0, 1200, 900, 0}},
    {"PhoneTurnedAtScale3", 390, 844, 2532, 1170, 844, 390, {995, 0, 541, 1170, 0}},
    {"NoPicture", 0, 0, 816, 612, 816, 612, {0, 0, 0, 0, 0}},
    {"NoTarget", 640, 480, 0, 0, 0, 0, {0, 0, 0, 0, 0}},
};

class PlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceTest, FollowsTheRule) {
  const PlaceCase& c = GetParam();
  const Placement got = Place(c.pictureWidth, c.pictureHeight, c.targetWidth, c.targetHeight,
                              c.logicalWidth, c.logicalHeight);
  EXPECT_EQ(got.x, c.want.x);
  EXPECT_EQ(got.y, c.want.y);
  EXPECT_EQ(got.width, c.want.width);
  EXPECT_EQ(got.height, c.want.height);
  EXPECT_EQ(got.factor, c.want.factor);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaceTest, testing::ValuesIn(kPlaceCases),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
                           return std::string(info.param.name);
                         });

// The 4 x 2 picture of four quarters in a frame of `width` x `height`: what
// each frame pixel holds, or ~0 where something else than the picture's
// quarter or black is.
struct Framed {
  int width, height;
  std::vector<uint32_t> pixels;
};

Framed PutInto(int bits, int width, int height) {
  standin_test::Picture picture;
  standin_test::MakePicture(bits, picture);
  Framed f{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0x123456)};
  standin::present::SurfacePtr surface =
      standin::present::SurfaceOverXrgb(f.pixels.data(), width, height);
  EXPECT_TRUE(surface);
  EXPECT_TRUE(standin::present::PutPixels(picture.view, surface.get()));
  for (uint32_t& p : f.pixels) p &= 0xFFFFFF;
  return f;
}

class PlacedPictureTest : public testing::TestWithParam<int> {};

// Enlarged twice in a larger frame: every program pixel a 2 x 2 block of its
// own colour, centred, the rest black (the frame's old pixels all gone).
TEST_P(PlacedPictureTest, WholeFactorCentredOnBlack) {
  const int bits = GetParam();
  const Framed f = PutInto(bits, 11, 7);  // 4 x 2 twice: 8 x 4 at (1, 1)
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const uint32_t shown = f.pixels[static_cast<size_t>(y) * f.width + x];
      const bool inside = x >= 1 && x < 9 && y >= 1 && y < 5;
      if (!inside) {
        ASSERT_EQ(shown, 0u) << x << ", " << y;
        continue;
      }
      const int px = (x - 1) / 2, py = (y - 1) / 2;
      const uint32_t wanted = standin_test::kQuarters[standin_test::QuarterOf(px, py, 4, 2)];
      ASSERT_TRUE(standin_test::Near(shown, wanted, bits))
          << std::hex << shown << " for " << wanted << std::dec << " at " << x << ", " << y;
    }
}

// Smaller than the picture: fitted with the aspect kept (2 x 1 of 4 x 2),
// nearest-neighbour, so that each shown pixel is one of the picture's.
TEST_P(PlacedPictureTest, SmallerFittedNearest) {
  const int bits = GetParam();
  const Framed f = PutInto(bits, 2, 3);  // 2 x 1 at (0, 1)
  EXPECT_EQ(f.pixels[0], 0u);
  EXPECT_EQ(f.pixels[1], 0u);
  EXPECT_EQ(f.pixels[4], 0u);
  EXPECT_EQ(f.pixels[5], 0u);
  for (int x = 0; x < 2; ++x) {
    const uint32_t shown = f.pixels[2 + x];
    bool one = false;
    for (uint32_t q : standin_test::kQuarters) one |= standin_test::Near(shown, q, bits);
    EXPECT_TRUE(one) << std::hex << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PlacedPictureTest, testing::Values(8, 16, 24, 32),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Bits";
                         });

}  // namespace
