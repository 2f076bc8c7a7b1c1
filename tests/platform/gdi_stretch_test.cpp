// StretchBlt: which source pixels each destination pixel takes, enlarging
// and shrinking each direction on its own, in each stretching mode, mirrored
// and clipped; and converting between formats on the way.
//
// The platform's choice along an axis of S source and D destination pixels:
// - enlarging (D >= S), destination pixel j takes source pixel
//   ceil((2j + 1) S / 2D) - 1, the one under its centre;
// - shrinking, source pixel i falls to destination pixel
//   ceil((2i + 1) D / 2S) - 1, except that a destination one pixel long gets
//   all but the last; BLACKONWHITE (the default) ANDs what falls together,
//   WHITEONBLACK ORs it, COLORONCOLOR keeps the last column and the first row;
// - a mirrored destination takes the same pixels in reverse order.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gdi_test_support.h"

namespace {

using gdi_test::MakeInfo;
using gdi_test::SelectedDib;

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

// The source pixels destination pixel j takes, along one axis.
std::vector<int> Members(int j, int s, int d) {
  std::vector<int> out;
  if (d >= s) {
    out.push_back(static_cast<int>(CeilDiv((2 * j + 1) * int64_t{s}, 2 * int64_t{d}) - 1));
    return out;
  }
  for (int i = 0; i < s; ++i)
    if (CeilDiv((2 * i + 1) * int64_t{d}, 2 * int64_t{s}) - 1 == j) out.push_back(i);
  if (d == 1 && s > 1) out.pop_back();
  return out;
}

// Distinct bits per column and per row, so that ANDs and ORs show which
// pixels were combined.
uint32_t Pattern(int x, int y) { return (1u << (x % 12)) | (1u << (12 + y % 12)); }

struct Case {
  int sw, sh, dw, dh;
};
const Case kCases[] = {{7, 5, 23, 17}, {23, 17, 7, 5}, {7, 17, 23, 5}, {23, 5, 7, 17},
                       {10, 10, 3, 4}, {9, 3, 1, 1},   {3, 9, 4, 1},   {6, 6, 6, 6},
                       {2, 2, 5, 3},   {16, 16, 5, 5}};

uint32_t Expected(const Case& c, int mode, int j, int i) {
  std::vector<int> xs = Members(j, c.sw, c.dw), ys = Members(i, c.sh, c.dh);
  if (mode == COLORONCOLOR) return Pattern(xs.back(), ys.front());
  uint32_t value = mode == BLACKONWHITE ? 0xFFFFFFFF : 0;
  for (int y : ys)
    for (int x : xs) value = mode == BLACKONWHITE ? value & Pattern(x, y) : value | Pattern(x, y);
  return value;
}

uint32_t At(const SelectedDib& dib, int width, int x, int y) {
  uint32_t v;
  std::memcpy(&v, dib.bits() + 4 * (y * width + x), 4);
  return v;
}

class StretchTest : public ::testing::Test {
 protected:
  // A top-down 32-bit source of the pattern, and a destination filled with
  // a marker that no pattern pixel has.
  void Make(int sw, int sh, int dw, int dh) {
    source_.reset(new SelectedDib(MakeInfo(sw, -sh, 32)));
    dest_.reset(new SelectedDib(MakeInfo(dw, -dh, 32)));
    ASSERT_TRUE(source_->ok() && dest_->ok());
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        uint32_t v = Pattern(x, y);
        std::memcpy(source_->bits() + 4 * (y * sw + x), &v, 4);
      }
    for (int i = 0; i < dw * dh; ++i) std::memcpy(dest_->bits() + 4 * i, &kMarker, 4);
  }
  static constexpr uint32_t kMarker = 0x00FFFFFF;
  std::unique_ptr<SelectedDib> source_, dest_;
};

TEST_F(StretchTest, EachModePicksThePlatformsPixels) {
  for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
    for (const Case& c : kCases) {
      Make(c.sw, c.sh, c.dw, c.dh);
      if (mode != BLACKONWHITE) EXPECT_EQ(SetStretchBltMode(dest_->dc(), mode), BLACKONWHITE);
      ASSERT_TRUE(
          StretchBlt(dest_->dc(), 0, 0, c.dw, c.dh, source_->dc(), 0, 0, c.sw, c.sh, SRCCOPY));
      for (int i = 0; i < c.dh; ++i)
        for (int j = 0; j < c.dw; ++j)
          EXPECT_EQ(At(*dest_, c.dw, j, i), Expected(c, mode, j, i))
              << "mode " << mode << ", " << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh
              << " at " << j << "," << i;
    }
  }
}

TEST_F(StretchTest, MirroredExtentsReverseTheOrder) {
  // A negative extent runs back from its origin: width -D at x covers
  // columns x - D + 1 to x.
  struct {
    Case c;
    int mode;
  } cases[] = {{{7, 5, 23, 17}, BLACKONWHITE},
               {{23, 17, 7, 5}, WHITEONBLACK},
               {{23, 17, 7, 5}, COLORONCOLOR}};
  for (auto& k : cases) {
    const Case& c = k.c;
    for (int mirror = 1; mirror <= 3; ++mirror) {
      const bool mx = mirror & 1, my = mirror & 2;
      Make(c.sw, c.sh, c.dw, c.dh);
      SetStretchBltMode(dest_->dc(), k.mode);
      ASSERT_TRUE(StretchBlt(dest_->dc(), mx ? c.dw - 1 : 0, my ? c.dh - 1 : 0, mx ? -c.dw : c.dw,
                             my ? -c.dh : c.dh, source_->dc(), 0, 0, c.sw, c.sh, SRCCOPY));
      for (int i = 0; i < c.dh; ++i)
        for (int j = 0; j < c.dw; ++j)
          EXPECT_EQ(At(*dest_, c.dw, j, i),
                    Expected(c, k.mode, mx ? c.dw - 1 - j : j, my ? c.dh - 1 - i : i))
              << "mode " << k.mode << ", mirrored " << mx << my << ", " << c.sw << "x" << c.sh
              << " to " << c.dw << "x" << c.dh << " at " << j << "," << i;
    }
  }

  // Mirroring both the source and the destination cancels out.
  const Case c{7, 5, 23, 17};
  Make(c.sw, c.sh, c.dw, c.dh);
  ASSERT_TRUE(StretchBlt(dest_->dc(), c.dw - 1, 0, -c.dw, c.dh, source_->dc(), c.sw - 1, 0, -c.sw,
                         c.sh, SRCCOPY));
  for (int i = 0; i < c.dh; ++i)
    for (int j = 0; j < c.dw; ++j)
      EXPECT_EQ(At(*dest_, c.dw, j, i), Expected(c, BLACKONWHITE, j, i)) << j << "," << i;
}

TEST_F(StretchTest, PixelsFromOutsideTheSourceLeaveTheDestination) {
  Make(4, 4, 8, 8);
  // The source rectangle's right and bottom halves lie off the bitmap.
  ASSERT_TRUE(StretchBlt(dest_->dc(), 0, 0, 8, 8, source_->dc(), 2, 2, 4, 4, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t expected = x < 4 && y < 4 ? Pattern(2 + x / 2, 2 + y / 2) : kMarker;
      EXPECT_EQ(At(*dest_, 8, x, y), expected) << x << "," << y;
    }
  // The destination is clipped to its bitmap.
  Make(4, 4, 8, 8);
  ASSERT_TRUE(StretchBlt(dest_->dc(), 6, -2, 4, 4, source_->dc(), 0, 0, 4, 4, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t expected = x >= 6 && y < 2 ? Pattern(x - 6, y + 2) : kMarker;
      EXPECT_EQ(At(*dest_, 8, x, y), expected) << x << "," << y;
    }
}

TEST_F(StretchTest, NothingToDoAndNothingToDoItWith) {
  Make(2, 2, 2, 2);
  EXPECT_TRUE(StretchBlt(dest_->dc(), 0, 0, 0, 2, source_->dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(StretchBlt(dest_->dc(), 0, 0, 2, 2, source_->dc(), 0, 0, 0, 2, SRCCOPY));
  EXPECT_EQ(At(*dest_, 2, 0, 0), kMarker);
  EXPECT_FALSE(StretchBlt(dest_->dc(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 2, 2, source_->dc(), 0, 0, 2, 2, SRCCOPY));
}

TEST(Stretch, ConvertsBetweenFormats) {
  // A 24-bit sheet stretched over a 32-bit picture, as the program's
  // backdrop is; and an 8-bit one with its colour table.
  const RGBQUAD table[3] = {{0x10, 0x20, 0x30, 0}, {0xFF, 0x80, 0x00, 0}, {0x01, 0x02, 0x03, 0}};
  SelectedDib bgr(MakeInfo(3, -2, 24));
  SelectedDib indexed(MakeInfo(3, -2, 8, table, 3));
  ASSERT_TRUE(bgr.ok() && indexed.ok());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = bgr.bits() + y * 12 + 3 * x;
      p[0] = static_cast<uint8_t>(0x10 * x);         // blue
      p[1] = static_cast<uint8_t>(0x40 + 0x10 * y);  // green
      p[2] = 0xC0;                                   // red
      indexed.bits()[y * 4 + x] = static_cast<uint8_t>((x + y) % 3);
    }
  for (const SelectedDib* source : {&bgr, &indexed}) {
    SelectedDib dest(MakeInfo(7, -5, 32));
    ASSERT_TRUE(dest.ok());
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 7, 5, source->dc(), 0, 0, 3, 2, SRCCOPY));
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 7; ++j) {
        int sx = Members(j, 3, 7)[0], sy = Members(i, 2, 5)[0];
        COLORREF c = GetPixel(source->dc(), sx, sy);
        uint32_t expected = GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        uint32_t v;
        std::memcpy(&v, dest.bits() + 4 * (i * 7 + j), 4);
        EXPECT_EQ(v, expected) << j << "," << i;
      }
  }
}

// A 1-bit sheet shrunk, as a huge glyph sheet is onto the screen: what falls
// together is combined in the destination's format, whether it holds one of
// the two colours or both.
TEST(Stretch, ShrinksOneBitSourcesByCombiningTheirColours) {
  const RGBQUAD table[2] = {{0x90, 0x60, 0x30, 0}, {0x50, 0xA0, 0xC0, 0}};
  const int sw = 21, sh = 6, dw = 3, dh = 2;
  SelectedDib source(MakeInfo(sw, -sh, 1, table, 2));
  ASSERT_TRUE(source.ok());
  // Left third all 0, middle third all 1, right third mixed in its lower rows.
  auto bit = [](int x, int y) { return x < 7 ? 0 : x < 14 ? 1 : (y >= 3 && x % 3 == 0); };
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      if (bit(x, y)) source.bits()[y * 4 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  for (int mode : {BLACKONWHITE, WHITEONBLACK}) {
    SelectedDib dest(MakeInfo(dw, -dh, 32));
    ASSERT_TRUE(dest.ok());
    SetStretchBltMode(dest.dc(), mode);
    ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, dw, dh, source.dc(), 0, 0, sw, sh, SRCCOPY));
    for (int i = 0; i < dh; ++i)
      for (int j = 0; j < dw; ++j) {
        uint32_t expected = mode == BLACKONWHITE ? 0xFFFFFFFF : 0;
        for (int sy : Members(i, sh, dh))
          for (int sx : Members(j, sw, dw)) {
            const RGBQUAD& c = table[bit(sx, sy)];
            const uint32_t v = c.rgbRed << 16 | c.rgbGreen << 8 | c.rgbBlue;
            expected = mode == BLACKONWHITE ? expected & v : expected | v;
          }
        uint32_t v;
        std::memcpy(&v, dest.bits() + 4 * (i * dw + j), 4);
        EXPECT_EQ(v, expected & 0xFFFFFF) << "mode " << mode << " at " << j << "," << i;
      }
  }
}

}  // namespace
