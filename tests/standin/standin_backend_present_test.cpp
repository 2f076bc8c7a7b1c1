// The SDL backend's presenting: a picture handed over in any of the layouts
// the stand-in's surfaces have is what the window then shows, at its size or
// scaled to the window's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "layout_picture.h"
#include "testing/observe.h"

namespace {

using standin::backend::Image;
using standin::backend::NativeWindow;
using standin::backend::TheBackend;

using standin_test::kQuarters;
using standin_test::MakePicture;
using standin_test::Near;
using standin_test::Picture;

// The parameter is the bits per pixel of the picture handed over. A backend that fails to start
// ends the case in SetUp, because gtest skips the body after a fatal failure there.
class BackendPresentTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(TheBackend().Start()) << "SDL's offscreen video"; }
  NativeWindow NewWindow(int width, int height) {
    standin::backend::WindowSpec spec;
    spec.title = "present";
    spec.width = width;
    spec.height = height;
    NativeWindow window = TheBackend().CreateWindow(spec);
    // EXPECT rather than ASSERT, which can only be used in a function returning void. After a
    // failure the caller therefore goes on with a window of 0.
    EXPECT_NE(window, 0u);
    return window;
  }
  static uint32_t At(const Image& image, int x, int y) {
    // Rows follow each other without padding, the top one first. The mask drops the alpha byte, so
    // comparisons see colour only.
    return image.argb[static_cast<size_t>(y * image.width + x)] & 0xFFFFFF;
  }
};

TEST_P(BackendPresentTest, TheWindowShowsThePicture) {
  Picture picture;
  MakePicture(GetParam(), picture);
  // The picture's own size, then twice that, where each of its pixels covers a 2 x 2 block.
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
    // In the order of kQuarters: top left, top right, bottom left, bottom right, so corner i must
    // show kQuarters[i].
    const int corners[4][2] = {
        {0, 0}, {size.width - 1, 0}, {0, size.height - 1}, {size.width - 1, size.height - 1}};
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(Near(At(shown, corners[i][0], corners[i][1]), kQuarters[i], GetParam()))
          << std::hex << At(shown, corners[i][0], corners[i][1]) << " for " << kQuarters[i]
          << std::dec << ", " << GetParam() << " bits into " << size.width << " x " << size.height
          << ", corner " << i;
    TheBackend().FillFrame(window, 0x123456);
    // The fill is read back without a Present. It must match exactly at every depth, as this
    // colour never passes through the picture's layout; (1, 1) lies inside both sizes.
    EXPECT_EQ(At(standin::observe::ReadFrame(window), 1, 1), 0x123456u);
    TheBackend().DestroyWindow(window);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BackendPresentTest, testing::Values(8, 16, 32),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Bits";
                         });

}  // namespace
