// Loading bitmaps into surfaces, matching colours and keying them, checked by
// the pixels that end up in real surfaces.
#include <gtest/gtest.h>

#include <cstring>

#include "ddraw_support.h"
#include "display/BitmapSurface.h"
#include "test_files.h"

namespace {

using testing_support::DirectDrawFixture;
using testing_support::Fill;
using testing_support::MakeBmp;
using testing_support::PixelAt;
using testing_support::ScratchDirectory;
using testing_support::WriteFile;

// A description must carry its own size in dwSize before GetSurfaceDesc is called; DirectDraw
// refuses one whose size field is wrong.
DDSURFACEDESC DescriptionOf(IDirectDrawSurface* surface) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  surface->GetSurfaceDesc(&desc);
  return desc;
}

// A 32-bit pixel's colour without the bits that carry none.
uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

// Four quadrants of distinct colours.
uint32_t Quadrants(int x, int y, int w, int h) {
  // The index is row by row: red top left, green top right, blue bottom left, yellow bottom right.
  // In a 2 x 2 bitmap, (0, 1) gives 1 * 2 + 0 = 2, blue, so a picture that is flipped or mirrored
  // shows at its corners.
  static const uint32_t kColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
  return kColours[(y >= h / 2) * 2 + (x >= w / 2)];
}

// Each test gets its own directory and DirectDraw object, so a bitmap written by one test is not
// found by another. The directory is declared first and therefore outlives the DirectDraw object.
class BitmapSurfaceTest : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  DirectDrawFixture directDraw_;
};

TEST_F(BitmapSurfaceTest, LoadKeepsTheBitmapsSizeAndPixels) {
  // Each pixel's colour tells its place: x in the red byte, y in the blue. The last pixel (6, 2)
  // is 180 << 16 | 120 = 0xB40078, and neither part passes 255. Seven pixels take 21 bytes, which
  // a BMP pads to 24, so a wrong row length would show from the second row on.
  WriteFile("Sheet.bmp",
            MakeBmp(7, 3, 24, [](int x, int y) { return uint32_t(x * 30 << 16 | y * 60); }));
  IDirectDrawSurface* surface = LoadBitmapSurface(directDraw_.get(), "Sheet.bmp", 0, 0);
  ASSERT_NE(surface, nullptr);
  DDSURFACEDESC desc = DescriptionOf(surface);
  EXPECT_EQ(desc.dwWidth, 7u);
  EXPECT_EQ(desc.dwHeight, 3u);
  // The exact comparison below holds only with eight bits for each colour part; a 16-bit surface
  // would drop the low bits.
  ASSERT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u) << "the tests' desktop has 32-bit pixels";
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(Rgb(PixelAt(surface, x, y)), uint32_t(x * 30 << 16 | y * 60)) << x << "," << y;
  surface->Release();
}

TEST_F(BitmapSurfaceTest, NamesDifferingInCaseFindTheSameFile) {
  WriteFile("BaseFont.bmp", MakeBmp(2, 2, 24, [](int, int) { return 0x123456u; }));
  for (const char* name : {"BaseFont.bmp", "basefont.bmp", "BASEFONT.BMP"}) {
    IDirectDrawSurface* surface = LoadBitmapSurface(directDraw_.get(), name, 0, 0);
    ASSERT_NE(surface, nullptr) << name;
    EXPECT_EQ(Rgb(PixelAt(surface, 1, 1)), 0x123456u) << name;
    surface->Release();
  }
}

TEST_F(BitmapSurfaceTest, DesiredSizeScalesOnlyTheDirectionsGiven) {
  WriteFile("b.bmp", MakeBmp(4, 6, 24, [](int, int) { return 0x808080u; }));
  // A zero keeps the bitmap's own size in that direction: 10 and 0 turn the 4 x 6 bitmap into 10 x
  // 6.
  struct {
    int w, h;
    DWORD wantW, wantH;
  } cases[] = {{0, 0, 4, 6}, {10, 0, 10, 6}, {0, 3, 4, 3}, {8, 12, 8, 12}};
  for (auto& c : cases) {
    IDirectDrawSurface* surface = LoadBitmapSurface(directDraw_.get(), "b.bmp", c.w, c.h);
    ASSERT_NE(surface, nullptr) << c.w << "x" << c.h;
    DDSURFACEDESC desc = DescriptionOf(surface);
    EXPECT_EQ(desc.dwWidth, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(desc.dwHeight, c.wantH) << c.w << "x" << c.h;
    surface->Release();
  }
}

TEST_F(BitmapSurfaceTest, MissingBitmapGivesNoSurfaceAndLeavesTheTargetAlone) {
  EXPECT_EQ(LoadBitmapSurface(directDraw_.get(), "nothing.bmp", 0, 0), nullptr);
  IDirectDrawSurface* target = directDraw_.CreateSurface(4, 4, 32);
  ASSERT_NE(target, nullptr);
  // The fill is a marker: a failed reload must return before it touches a pixel, so the colour has
  // to be there afterwards.
  Fill(target, 0x00ABCDEF);
  EXPECT_EQ(ReloadBitmapSurface(target, "nothing.bmp"), E_FAIL);
  EXPECT_EQ(Rgb(PixelAt(target, 3, 3)), 0xABCDEFu);
  target->Release();
}

TEST_F(BitmapSurfaceTest, BadFilesGiveNoSurface) {
  std::string good = MakeBmp(16, 16, 24, [](int, int) { return 0u; });
  std::string huge = good;
  // Bytes 18 to 21 of a BMP hold the width, lowest byte first, which makes this 0x0FFFFFFF. The
  // file has pixels for only 16 columns.
  huge[18] = '\xFF', huge[19] = '\xFF', huge[20] = '\xFF', huge[21] = '\x0F';  // width 268 million
  std::string badSignature = good;
  badSignature[0] = 'X';
  // The truncated header keeps 20 bytes: the 14-byte file header and six bytes of the next one, so
  // it ends halfway through the width.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"truncated header", good.substr(0, 20)},
               {"wrong signature", badSignature},
               {"absurd width", huge},
               {"text", "this is not a bitmap at all, just some text"}};
  for (auto& c : cases) {
    WriteFile("bad.bmp", c.bytes);
    IDirectDrawSurface* surface = LoadBitmapSurface(directDraw_.get(), "bad.bmp", 0, 0);
    EXPECT_EQ(surface, nullptr) << c.what;
    // EXPECT_EQ lets the loop go on to the other cases, so a surface that was made against
    // expectation still has to be released here.
    if (surface) surface->Release();
  }
}

TEST_F(BitmapSurfaceTest, AFileCutShortInItsPixelsStillGivesABitmapOfItsSize) {
  // The platform loads what there is of the rows rather than refusing the
  // file; the program then draws with whatever the missing rows hold.
  std::string good = MakeBmp(16, 16, 24, [](int, int) { return 0x00FF00u; });
  // With the usual 54 bytes of headers the file has 54 + 16 * 48 = 822 bytes. Half of it leaves
  // 357 bytes of pixels, seven whole rows of 48 and a part of the eighth.
  WriteFile("cut.bmp", good.substr(0, good.size() / 2));
  IDirectDrawSurface* surface = LoadBitmapSurface(directDraw_.get(), "cut.bmp", 0, 0);
  ASSERT_NE(surface, nullptr);
  DDSURFACEDESC desc = DescriptionOf(surface);
  EXPECT_EQ(desc.dwWidth, 16u);
  EXPECT_EQ(desc.dwHeight, 16u);
  // The file is bottom-up: its bottom rows are there.
  EXPECT_EQ(Rgb(PixelAt(surface, 3, 15)), 0x00FF00u);
  surface->Release();
}

TEST_F(BitmapSurfaceTest, ReloadStretchesTheWholeBitmapOverTheWholeSurface) {
  WriteFile("q.bmp", MakeBmp(2, 2, 24, [](int x, int y) { return Quadrants(x, y, 2, 2); }));
  struct {
    int w, h;
  } sizes[] = {{6, 4}, {1, 1}, {9, 2}};
  for (auto& s : sizes) {
    IDirectDrawSurface* target = directDraw_.CreateSurface(s.w, s.h, 32);
    ASSERT_NE(target, nullptr);
    // This grey is none of the four colours of the bitmap, so a pixel the stretch missed is
    // recognised by it.
    Fill(target, 0x00777777);
    EXPECT_EQ(ReloadBitmapSurface(target, "Q.BMP"), DD_OK);
    // Every pixel comes from the bitmap; the corners from its corners.
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        EXPECT_NE(Rgb(PixelAt(target, x, y)), 0x777777u) << x << "," << y;
    EXPECT_EQ(Rgb(PixelAt(target, 0, 0)), 0xFF0000u);
    // On the 1 x 1 surface the four corners are the same pixel, which the check above expects to
    // be the top-left red.
    if (s.w > 1 && s.h > 1) {
      EXPECT_EQ(Rgb(PixelAt(target, s.w - 1, 0)), 0x00FF00u);
      EXPECT_EQ(Rgb(PixelAt(target, 0, s.h - 1)), 0x0000FFu);
      EXPECT_EQ(Rgb(PixelAt(target, s.w - 1, s.h - 1)), 0xFFFF00u);
    }
    target->Release();
  }
}

TEST_F(BitmapSurfaceTest, CopyTakesABandOfFullWidthWhenTheWidthIsZero) {
  // Rows of the bitmap differ; a band of row 2 alone covers the surface.
  WriteFile("rows.bmp", MakeBmp(3, 4, 24, [](int, int y) { return uint32_t(0x40 * y); }));
  // The copy takes a bitmap handle, so the test loads one itself. The handle stays the test's: it
  // is used for further calls and deleted at the end.
  HBITMAP bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, "rows.bmp", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
  ASSERT_NE(bitmap, nullptr);
  IDirectDrawSurface* target = directDraw_.CreateSurface(5, 5, 32);
  ASSERT_NE(target, nullptr);
  // The band starts at column 0, row 2, and is one row high. Row 2 is 0x40 * 2 = 0x80, while its
  // neighbours are 0x40 and 0xC0, so a band off by one row or too high would show.
  EXPECT_EQ(CopyBitmapToSurface(target, bitmap, 0, 2, 0, 1), DD_OK);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Rgb(PixelAt(target, x, y)), 0x80u) << x << "," << y;
  EXPECT_EQ(CopyBitmapToSurface(nullptr, bitmap, 0, 0, 0, 0), E_FAIL);
  EXPECT_EQ(CopyBitmapToSurface(target, nullptr, 0, 0, 0, 0), E_FAIL);
  target->Release();
  DeleteObject(bitmap);
}

// The two values order their bytes differently: a COLORREF has red in its lowest byte, the
// expected pixel value is laid out as the surface stores it. RGB(255, 0, 0) is 0x0000FF as a
// COLORREF but 0xFF0000 as a 32-bit pixel.
struct MatchCase {
  int bitsPerPixel;
  COLORREF colour;
  DWORD expected;
};

TEST_F(BitmapSurfaceTest, MatchGivesThePixelValueOfEachFormatAndRestoresThePixel) {
  // The 16-bit values are for five bits of red, six of green and five of blue: full red is 0xF800,
  // full blue 0x001F.
  const MatchCase cases[] = {
      {32, RGB(255, 255, 255), 0xFFFFFF}, {32, RGB(255, 0, 0), 0xFF0000},
      {32, RGB(0, 0, 255), 0x0000FF},     {24, RGB(255, 255, 255), 0xFFFFFF},
      {24, RGB(0, 255, 0), 0x00FF00},     {16, RGB(255, 255, 255), 0xFFFF},
      {16, RGB(255, 0, 0), 0xF800},       {16, RGB(0, 0, 255), 0x001F},
  };
  for (const MatchCase& c : cases) {
    IDirectDrawSurface* surface = directDraw_.CreateSurface(4, 2, c.bitsPerPixel);
    ASSERT_NE(surface, nullptr) << c.bitsPerPixel;
    // The value must fit the pixel size, or the comparison after the call could not hold, and must
    // differ from the expected matches, or a pixel left unrestored would go unnoticed.
    const uint32_t before = c.bitsPerPixel == 16 ? 0x1234 : 0x123456;
    Fill(surface, before);
    EXPECT_EQ(MatchSurfaceColor(surface, c.colour), c.expected)
        << c.bitsPerPixel << " bits, colour " << std::hex << c.colour;
    EXPECT_EQ(PixelAt(surface, 0, 0), before) << "pixel (0, 0) restored, " << c.bitsPerPixel;
    // In 24 bits a four-byte write at pixel (0, 0) reaches into the first byte of this neighbour,
    // so it is checked too.
    EXPECT_EQ(PixelAt(surface, 1, 0), before);
    surface->Release();
  }
}

TEST_F(BitmapSurfaceTest, MatchOfAnEightBitSurfaceIsAPaletteIndex) {
  IDirectDrawSurface* surface = directDraw_.CreateSurface(4, 4, 8);
  ASSERT_NE(surface, nullptr);
  // Which index is nearest to white depends on the palette, so only the range is checked.
  // CLR_INVALID, the answer on failure, is 0xFFFFFFFF and would fail here.
  EXPECT_LT(MatchSurfaceColor(surface, RGB(255, 255, 255)), 256u);
  surface->Release();
}

TEST_F(BitmapSurfaceTest, MatchWithNoColourReadsTheWholeFirstWordAndWritesNothing) {
  IDirectDrawSurface* surface = directDraw_.CreateSurface(2, 2, 32);
  ASSERT_NE(surface, nullptr);
  // The top byte carries no colour but must come back as well: the word is cut to the pixel size,
  // not to 24 bits.
  Fill(surface, 0xAB123456);
  EXPECT_EQ(MatchSurfaceColor(surface, CLR_INVALID), 0xAB123456u);
  EXPECT_EQ(PixelAt(surface, 0, 0), 0xAB123456u);
  surface->Release();

  IDirectDrawSurface* narrow = directDraw_.CreateSurface(2, 2, 16);
  ASSERT_NE(narrow, nullptr);
  // Both pixels of the row hold 0xBEEF, so a 32-bit read without the cut would give 0xBEEFBEEF.
  Fill(narrow, 0xBEEF);
  EXPECT_EQ(MatchSurfaceColor(narrow, CLR_INVALID), 0xBEEFu) << "only the low 16 bits";
  narrow->Release();
}

TEST_F(BitmapSurfaceTest, ColourKeyIsThePixelValueOfTheColour) {
  IDirectDrawSurface* surface = directDraw_.CreateSurface(3, 3, 16);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(SetSurfaceColorKey(surface, RGB(255, 255, 255)), DD_OK);
  DDCOLORKEY key{};
  ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  // Low and high are equal because the key is a single colour, not a range.
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xFFFFu);
  EXPECT_EQ(key.dwColorSpaceHighValue, 0xFFFFu);
  surface->Release();
}

// These calls need no DirectDraw object and no directory, hence no fixture.
TEST(BitmapSurfaceNull, NullSurfacesAreRefused) {
  EXPECT_EQ(MatchSurfaceColor(nullptr, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_EQ(SetSurfaceColorKey(nullptr, RGB(1, 2, 3)), E_FAIL);
  EXPECT_EQ(LoadBitmapSurface(nullptr, "nothing.bmp", 0, 0), nullptr);
}

#ifdef _WIN32
TEST(SurfaceDescription, CarriesTheSizeOfTheFirstInterfaceVersion) {
  // The compiler makes this check; a different size stops the build, and running the test adds
  // nothing.
  static_assert(sizeof(DDSURFACEDESC) == 108, "every description handed over carries 108");
}
#endif

}  // namespace
