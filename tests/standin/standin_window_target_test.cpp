// Where exclusive mode is shown: the --window option as the entry reads it,
// and the window's default size, the largest 4:3 size within 80 % of the
// output.
#include <gtest/gtest.h>

#include <string>

#include "desktop/desktop.h"

namespace {

using standin::desktop::DesktopMode;

// Each test leaves the target as the program starts with it: full screen.
class WindowTargetTest : public testing::Test {
 protected:
  void TearDown() override { standin::desktop::ShowExclusiveInWindow(false); }
};

// A malformed option still counts as taken: `taken` says the argument is this option, `bad` that
// its size cannot be used. An argument that is not the option sets neither.
struct OptionCase {
  const char* arg;
  bool taken, bad;
  int width, height;  // the window asked for (0: the default)
};

TEST_F(WindowTargetTest, ReadsTheOption) {
  // Sides of 1 and 16384 pass while 0 and 16385 are refused, and the separator must be a small x.
  // "--windowed" shares the prefix but is not the option.
  const OptionCase cases[] = {
      {"--window", true, false, 0, 0},
      {"--window=800x600", true, false, 800, 600},
      {"--window=1x1", true, false, 1, 1},
      {"--window=16384x16384", true, false, 16384, 16384},
      {"--window=0x600", true, true, 0, 0},
      {"--window=800x", true, true, 0, 0},
      {"--window=800x600x2", true, true, 0, 0},
      {"--window=16385x600", true, true, 0, 0},
      {"--window=800X600", true, true, 0, 0},
      {"--window=", true, true, 0, 0},
      {"--windowed", false, false, 0, 0},
      {"window", false, false, 0, 0},
      {"", false, false, 0, 0},
  };
  const DesktopMode output{1024, 768, 32};
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.arg);
    // Without this reset, the window target set by one good case would still hold in the next, and
    // a refused size would seem to have switched it.
    standin::desktop::ShowExclusiveInWindow(false);
    bool bad = false;
    EXPECT_EQ(standin::desktop::TakeWindowOption(c.arg, &bad), c.taken);
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(standin::desktop::ExclusiveInWindow(), c.taken && !c.bad);
    // Bare "--window" has width 0 here and is left out. A size asked for is not cut to the output:
    // 16384 x 16384 stays so on 1024 x 768.
    if (c.taken && !c.bad && c.width) {
      const DesktopMode asked = standin::desktop::WindowedMode(output);
      EXPECT_EQ(asked.width, c.width);
      EXPECT_EQ(asked.height, c.height);
    }
  }
  EXPECT_FALSE(standin::desktop::TakeWindowOption(nullptr, nullptr));
}

TEST_F(WindowTargetTest, DefaultIsTheLargestFourByThreeWithinEightyPercent) {
  // For 1024 x 768, 80 % is 819.2 x 614.4; 204 whole steps of 4 x 3 fit, giving 816 x 612. On 3 x
  // 2 no step fits, and 4 x 3 is the least size.
  struct {
    int outputWidth, outputHeight, width, height;
  } const cases[] = {
      {1024, 768, 816, 612},
      {1920, 1080, 1152, 864},
      {2560, 1440, 1536, 1152},
      {1080, 1920, 864, 648},
      {3, 2, 4, 3},
  };
  standin::desktop::ShowExclusiveInWindow(true);
  for (const auto& c : cases) {
    const DesktopMode mode =
        standin::desktop::WindowedMode(DesktopMode{c.outputWidth, c.outputHeight, 24});
    EXPECT_EQ(mode.width, c.width) << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(mode.height, c.height) << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(mode.bitsPerPixel, 24);
  }
}

TEST_F(WindowTargetTest, AltEnterSwitchesTheTarget) {
  standin::desktop::ShowExclusiveInWindow(false);
  standin::desktop::ToggleExclusiveTarget();
  EXPECT_TRUE(standin::desktop::ExclusiveInWindow());
  standin::desktop::ToggleExclusiveTarget();
  EXPECT_FALSE(standin::desktop::ExclusiveInWindow());
}

}  // namespace
