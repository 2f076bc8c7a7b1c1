// The SDL backend's presenting: a picture handed over in any of the layouts
// the stand-in's surfaces have is what the window then shows, at its size or
// scaled to the window's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "testing/observe.h"

namespace {

using standin::backend::Image;
using standin::backend::NativeWindow;
using standin::backend::PixelView;
using standin::backend::TheBackend;

// Four colours in the corners of a 4 x 2 picture, in the layout of `bits`.
struct Picture {
  std::vector<uint8_t> bytes;
  uint32_t palette[256] = {};
  PixelView view;  // points into the two above
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

constexpr uint32_t kCorners[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

void MakePicture(int bits, Picture& p) {
  const int width = 4, height = 2, bytes = bits / 8;
  p.bytes.assign(static_cast<size_t>(width * height * bytes), 0);
  for (int i = 0; i < 4; ++i) p.palette[i + 10] = kCorners[i];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int corner = (x >= width / 2) + 2 * y;
      uint32_t rgb = kCorners[corner];
      uint32_t value = rgb;
      if (bits == 8) value = static_cast<uint32_t>(10 + corner);
      if (bits == 16)  // 5-6-5
        value = (rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F);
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
  if (bits == 8) p.view.palette = p.palette;
}

class BackendPresentTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(TheBackend().Start()) << "SDL's offscreen video"; }
  NativeWindow NewWindow(int width, int height) {
    standin::backend::WindowSpec spec;
    spec.title = "present";
    spec.width = width;
    spec.height = height;
    NativeWindow window = TheBackend().CreateWindow(spec);
    EXPECT_NE(window, 0u);
    return window;
  }
  static uint32_t At(const Image& image, int x, int y) {
    return image.argb[static_cast<size_t>(y * image.width + x)] & 0xFFFFFF;
  }
  // Whether `shown` is `wanted` as far as `bits` can tell: 16-bit pixels keep
  // 5 or 6 bits of each channel.
  static bool Near(uint32_t shown, uint32_t wanted, int bits) {
    const int tolerance = bits == 16 ? 8 : 0;
    for (int shift = 0; shift < 24; shift += 8) {
      int a = static_cast<int>(shown >> shift & 0xFF), b = static_cast<int>(wanted >> shift & 0xFF);
      if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
  }
};

TEST_P(BackendPresentTest, TheWindowShowsThePicture) {
  Picture picture;
  MakePicture(GetParam(), picture);
  struct {
    int width, height;
  } const sizes[] = {{4, 2}, {8, 4}};
  for (const auto& size : sizes) {
    NativeWindow window = NewWindow(size.width, size.height);
    ASSERT_TRUE(TheBackend().PrepareFrame(window));
    TheBackend().PutPixels(window, picture.view);
    TheBackend().Present(window);
    Image shown = standin::observe::ReadFrame(window);
    ASSERT_EQ(shown.width, size.width);
    ASSERT_EQ(shown.height, size.height);
    const int corners[4][2] = {
        {0, 0}, {size.width - 1, 0}, {0, size.height - 1}, {size.width - 1, size.height - 1}};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(At(shown, corners[i][0], corners[i][1]), kCorners[i], GetParam()))
          << std::hex << At(shown, corners[i][0], corners[i][1]) << " for " << kCorners[i]
          << std::dec << ", " << GetParam() << " bits into " << size.width << " x " << size.height
          << ", corner " << i;
    TheBackend().FillFrame(window, 0x123456);
    EXPECT_EQ(At(standin::observe::ReadFrame(window), 1, 1), 0x123456u);
    TheBackend().DestroyWindow(window);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BackendPresentTest, testing::Values(8, 16, 32),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Bits";
                         });

}  // namespace
