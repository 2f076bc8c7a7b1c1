// The bitmap font: building it from its two files and drawing texts, checked
// by the pixels drawn into real surfaces.
#include <gtest/gtest.h>

#include <cstring>

#include "font_fixture.h"

namespace {

using namespace testing_support;

constexpr uint32_t kGrey = 0x00777777;

class BitmapFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rects_ = WriteTestFont("BaseFont", ExampleGlyphs());
    target_ = directDraw_.CreateSurface(200, 120, 32);
    ASSERT_NE(target_, nullptr);
    Fill(target_, kGrey);
  }
  void TearDown() override {
    if (target_) target_->Release();
  }
  uint32_t At(int x, int y) { return PixelAt(target_, x, y) & 0xFFFFFF; }

  // True when the glyph of colour `colour` and size w x h stands with its
  // top-left at (x, y): its corners drawn, its hole and the pixels just
  // outside it not.
  void ExpectGlyphAt(int x, int y, int w, int h, uint32_t colour) {
    EXPECT_EQ(At(x, y), colour) << "top-left at " << x << "," << y;
    EXPECT_EQ(At(x + w - 1, y + h - 1), colour) << "bottom-right of glyph at " << x << "," << y;
    EXPECT_EQ(At(x + w / 2, y + h / 2), kGrey & 0xFFFFFF) << "white hole keyed out";
    EXPECT_NE(At(x - 1, y), colour) << "nothing left of " << x << "," << y;
  }

  ScratchDirectory dir_;
  DirectDrawFixture directDraw_;
  std::vector<RECT> rects_;
  IDirectDrawSurface* target_ = nullptr;
};

TEST_F(BitmapFontTest, ConstructionReadsBothFilesOfTheBaseName) {
  BitmapFont font(directDraw_.get(), nullptr, "BaseFont");
  EXPECT_EQ(font.spaceWidth, 18);
  ASSERT_NE(font.sheetSurface, nullptr);
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  font.sheetSurface->GetSurfaceDesc(&desc);
  EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(rects_.back().right + 2));
  EXPECT_EQ(desc.dwHeight, 26u);
  EXPECT_EQ(font.glyphTable['B'].left, rects_[1].left);
  EXPECT_EQ(font.glyphTable['B'].right, rects_[1].right);
  EXPECT_EQ(font.glyphTable['Z'].right, 0) << "no record, empty";
  DDCOLORKEY key{};
  ASSERT_EQ(font.sheetSurface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue & 0xFFFFFF, 0xFFFFFFu) << "white is transparent";
}

TEST_F(BitmapFontTest, TheWorkedExampleLandsWhereTheLayoutSays) {
  BitmapFont font(directDraw_.get(), nullptr, "BaseFont");
  font.typewriterMode = 0;
  char text[] = "AB C\nD";
  EXPECT_EQ(font.PrintText(target_, 10, 10, text), 0);
  ExpectGlyphAt(14, 10, 20, 26, 0xFF0000);
  ExpectGlyphAt(38, 10, 18, 26, 0x00FF00);
  ExpectGlyphAt(78, 10, 19, 26, 0x0000FF);
  ExpectGlyphAt(14, 40, 17, 26, 0xFF00FF);
}

TEST_F(BitmapFontTest, LowerCaseIsDrawnAndLeftAsCapitals) {
  BitmapFont font(directDraw_.get(), nullptr, "BaseFont");
  font.typewriterMode = 0;
  char text[] = "ab\xe4";
  font.PrintText(target_, 0, 0, text);
  EXPECT_STREQ(text, "AB\xe4") << "only a to z change";
  ExpectGlyphAt(4, 0, 20, 26, 0xFF0000);
  ExpectGlyphAt(28, 0, 18, 26, 0x00FF00);
}

TEST_F(BitmapFontTest, AFontWithoutItsSheetDrawsNothing) {
  std::remove("BaseFont.bmp");
  BitmapFont font(directDraw_.get(), nullptr, "BaseFont");
  EXPECT_EQ(font.sheetSurface, nullptr);
  font.typewriterMode = 0;
  char text[] = "ABCD";
  EXPECT_EQ(font.PrintText(target_, 0, 0, text), 0);
  for (int x = 0; x < 200; x += 7) EXPECT_EQ(At(x, 5), kGrey & 0xFFFFFF) << x;
}

TEST_F(BitmapFontTest, AFontWithoutItsMetricsDrawsNothingVisible) {
  std::remove("BaseFont.txt");
  BitmapFont font(directDraw_.get(), nullptr, "BaseFont");
  ASSERT_NE(font.sheetSurface, nullptr);
  font.typewriterMode = 0;
  char text[] = "AB\nCD";
  EXPECT_EQ(font.PrintText(target_, 0, 0, text), 0);
  for (int x = 0; x < 200; x += 7) EXPECT_EQ(At(x, 5), kGrey & 0xFFFFFF) << x;
}

TEST_F(BitmapFontTest, GlyphsOutsideTheTargetAreLeftOutAndTheRestDrawn) {
  BitmapFont font(directDraw_.get(), nullptr, "BaseFont");
  font.typewriterMode = 0;
  // The second line starts at the left again although the first ran off
  // the right edge; a line below the bottom draws nothing and breaks nothing.
  char text[] = "ABCDABCDABCDABCD\nA\n\n\n\nA";
  font.PrintText(target_, 0, 0, text);
  ExpectGlyphAt(4, 0, 20, 26, 0xFF0000);
  ExpectGlyphAt(4, 30, 20, 26, 0xFF0000);
  char negative[] = "B";
  font.PrintText(target_, -10, -10, negative);
  EXPECT_EQ(At(0, 0), kGrey & 0xFFFFFF) << "a glyph partly outside is not drawn at all";
}

}  // namespace
