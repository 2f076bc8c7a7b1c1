// BltFast: whole and partial copies, the source colour key, and the
// rectangles the platform refuses without drawing anything.
#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "ddraw_test_support.h"

namespace {

using ddraw_test::DirectDrawTest;
using ddraw_test::EmptyDesc;
using ddraw_test::Fill;
using ddraw_test::ReadPixel;
using ddraw_test::WritePixel;

// Blits a small picture between surfaces and reads the pixels back, comparing them with values
// computed from the coordinates. BltFastTest supplies a 4 x 4 source and an 8 x 8 target filled
// with this background, which differs from each key and picture value, so a changed pixel always
// shows. Make can be called again within a test to start over at another depth. The conversion
// test creates its own surfaces instead, since its source and target differ in format.
constexpr uint32_t kBackground = 0x2A;

// Each format's key and picture values, within its bits.
uint32_t Key(int bits) { return bits == 8 ? 0xFF : bits == 16 ? 0xFFFF : 0xFFFFFF; }
// The 16 pixels get distinct values, none equal to the key. At 1, 2 v is 10, giving 0x500A in 16
// bits and 0x0A141E in 24 or 32; the largest v, 16, still carries nothing from one channel into
// the next.
uint32_t Picture(int bits, int x, int y) {
  uint32_t v = static_cast<uint32_t>(1 + x + 4 * y);
  return bits == 8 ? v : bits == 16 ? v * 0x0801 : v * 0x010203;
}
// A 4 x 4 picture with the key on a checkerboard.
bool Keyed(int x, int y) { return (x + y) % 2 == 0; }

class BltFastTest : public DirectDrawTest {
 protected:
  void Make(int bits) {
    // Releases the surfaces of an earlier call, as the loop over depths calls Make once for each.
    Drop();
    source_ = Create(4, 4, bits);
    target_ = Create(8, 8, bits);
    ASSERT_NE(source_, nullptr);
    ASSERT_NE(target_, nullptr);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        WritePixel(source_, x, y, Keyed(x, y) ? Key(bits) : Picture(bits, x, y));
    Fill(target_, kBackground);
  }
  void Drop() {
    if (source_) source_->Release();
    if (target_) target_->Release();
    source_ = target_ = nullptr;
  }
  void TearDown() override {
    Drop();
    DirectDrawTest::TearDown();
  }
  bool TargetUntouched() {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (ReadPixel(target_, x, y) != kBackground) return false;
    return true;
  }

  IDirectDrawSurface* source_ = nullptr;
  IDirectDrawSurface* target_ = nullptr;
};

TEST_F(BltFastTest, SourceColourKeyLeavesKeyPixelsOut) {
  for (int bits : {8, 16, 24, 32}) {
    Make(bits);
    // Low and high ends are equal, so the key is a single colour.
    DDCOLORKEY key{Key(bits), Key(bits)};
    ASSERT_EQ(source_->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // The copy covers x 2 to 5 and y 3 to 6, leaving background on every side to show a pixel
    // drawn outside it.
    HRESULT hr = target_->BltFast(2, 3, source_, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    ASSERT_EQ(hr, DD_OK) << bits << ": " << std::hex << hr;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Back to source coordinates: target 3, 3 is source 1, 0 and expects the picture, while
        // target 2, 3 is source 0, 0, a key pixel, and expects background.
        int sx = x - 2, sy = y - 3;
        bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 4;
        uint32_t expected = inside && !Keyed(sx, sy) ? Picture(bits, sx, sy) : kBackground;
        EXPECT_EQ(ReadPixel(target_, x, y), expected) << bits << " bits at " << x << "," << y;
      }

    // Without the flag the key pixels are copied too.
    RECT part{1, 0, 3, 2};
    // The source still has its key set, so only the flag differs. The rectangle excludes its right
    // and bottom edges, making it 2 x 2.
    hr = target_->BltFast(0, 0, source_, &part, DDBLTFAST_NOCOLORKEY);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(ReadPixel(target_, x, y), Keyed(x + 1, y) ? Key(bits) : Picture(bits, x + 1, y))
            << bits << " bits at " << x << "," << y;
  }
}

// Make creates new surfaces and sets no key; the pixel at 0, 0 holds the key's value and must
// still arrive.
TEST_F(BltFastTest, ColourKeyFlagWithoutAKeyCopiesEverything) {
  Make(32);
  HRESULT hr = target_->BltFast(0, 0, source_, nullptr, DDBLTFAST_SRCCOLORKEY);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  EXPECT_EQ(ReadPixel(target_, 0, 0), Key(32));
  EXPECT_EQ(ReadPixel(target_, 1, 0), Picture(32, 1, 0));
}

TEST_F(BltFastTest, RectanglesThatDoNotFitAreRefusedAndDrawNothing) {
  Make(32);
  // The position is unsigned, so -1 becomes 0xFFFFFFFF; adding a width of 4 in 32 bits would wrap
  // to 3 and seem to fit.
  const DWORD minusOne = static_cast<DWORD>(-1);
  struct {
    const char* what;
    DWORD x, y;
    bool whole;
    RECT rect;
    HRESULT expected;
  } cases[] = {
      {"whole source at the far corner", 4, 4, true, {}, DD_OK},
      {"one pixel past the right edge", 5, 4, true, {}, DDERR_INVALIDRECT},
      {"one pixel past the bottom", 4, 5, true, {}, DDERR_INVALIDRECT},
      {"x = -1", minusOne, 0, true, {}, DDERR_INVALIDRECT},
      {"y = -1", 0, minusOne, true, {}, DDERR_INVALIDRECT},
      {"x = INT_MIN", 0x80000000u, 0, false, {0, 0, 1, 1}, DDERR_INVALIDRECT},
      {"empty source", 0, 0, false, {0, 0, 0, 0}, DDERR_INVALIDRECT},
      {"zero width", 0, 0, false, {1, 1, 1, 3}, DDERR_INVALIDRECT},
      {"inverted", 0, 0, false, {3, 0, 2, 2}, DDERR_INVALIDRECT},
      {"wider than the source", 0, 0, false, {0, 0, 5, 4}, DDERR_INVALIDRECT},
      {"taller than the source", 0, 0, false, {0, 0, 4, 5}, DDERR_INVALIDRECT},
      {"negative left", 0, 0, false, {-1, 0, 2, 2}, DDERR_INVALIDRECT},
      {"negative top", 0, 0, false, {0, -1, 2, 2}, DDERR_INVALIDRECT},
      {"last pixel", 7, 7, false, {0, 0, 1, 1}, DD_OK},
      {"two pixels at the last", 7, 7, false, {0, 0, 2, 1}, DDERR_INVALIDRECT},
  };
  for (auto& c : cases) {
    // Filled anew for each case, since the accepted ones draw.
    Fill(target_, kBackground);
    RECT rect = c.rect;
    HRESULT hr = target_->BltFast(c.x, c.y, source_, c.whole ? nullptr : &rect, DDBLTFAST_WAIT);
    EXPECT_EQ(hr, c.expected) << c.what << ": " << std::hex << hr;
    // Checks both ways: a refused copy must change nothing, and an accepted one must change
    // something.
    EXPECT_EQ(TargetUntouched(), hr != DD_OK) << c.what;
  }
}

TEST_F(BltFastTest, LockedSurfacesAreBusy) {
  Make(32);
  // One surface is locked at a time, so each is shown to refuse the copy by itself.
  for (IDirectDrawSurface* locked : {target_, source_}) {
    DDSURFACEDESC desc = EmptyDesc();
    ASSERT_EQ(locked->Lock(nullptr, &desc, 0, nullptr), DD_OK);
    HRESULT hr = target_->BltFast(0, 0, source_, nullptr, 0);
    EXPECT_EQ(hr, DDERR_SURFACEBUSY) << std::hex << hr;
    locked->Unlock(nullptr);
  }
  EXPECT_TRUE(TargetUntouched());
}

// The row goes to the far corner of the same surface, and the two rectangles do not overlap.
TEST_F(BltFastTest, WithinOneSurface) {
  Make(32);
  for (int x = 0; x < 4; ++x) WritePixel(target_, x, 0, Picture(32, x, 0));
  RECT row{0, 0, 4, 1};
  HRESULT hr = target_->BltFast(4, 7, target_, &row, 0);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  for (int x = 0; x < 4; ++x) EXPECT_EQ(ReadPixel(target_, 4 + x, 7), Picture(32, x, 0)) << x;
}

TEST_F(DirectDrawTest, BetweenFormatsTheColourIsConverted) {
  struct {
    int from, to;
    uint32_t value, expected;  // the expected pixel's colour bits
  } cases[] = {
      {24, 32, 0x123456, 0x123456}, {32, 24, 0x123456, 0x123456},
      {32, 16, 0x123456, 0x11AA},  // each channel's high bits
      {16, 32, 0xF800, 0xFF0000},  // widened by repeating them
      {16, 32, 0x7BEF, 0x7B7D7B},
  };
  // For 0x123456 in 16 bits, red 0x12 keeps 5 bits as 2, green 0x34 keeps 6 as 13 and blue 0x56
  // keeps 5 as 10, which pack to 0x11AA. Back from 0x7BEF, red 15 widens to 15 * 8 + 3 = 0x7B and
  // green 31 to 31 * 4 + 1 = 0x7D.
  for (auto& c : cases) {
    IDirectDrawSurface* source = Create(2, 2, c.from);
    IDirectDrawSurface* target = Create(2, 2, c.to);
    ASSERT_TRUE(source && target);
    Fill(source, c.value);
    Fill(target, 0);
    HRESULT hr = target->BltFast(0, 0, source, nullptr, DDBLTFAST_WAIT);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
    // The top byte of a 32-bit pixel holds no colour, so it is left out of the comparison.
    const uint32_t colourBits = c.to == 16 ? 0xFFFF : 0xFFFFFF;
    EXPECT_EQ(ReadPixel(target, 1, 1) & colourBits, c.expected)
        << c.from << " to " << c.to << " bits: " << std::hex << c.value;
    source->Release();
    target->Release();
  }
}

}  // namespace
