// LoadImageA for bitmap files: each depth kept as the file has it, names
// found in any letter case, desired sizes, and the files that load nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_support.h"
#include "user32_image_bmp.h"

namespace {

using image_test::Bytes;
using image_test::LoadFile;
using image_test::MakeBmp;
using image_test::Set32;
using image_test::TestFile;

// The colour of pixel (x, y) of the test pictures, and its table.
COLORREF Colour(int x, int y) { return RGB(40 * x, 60 * y + 10, 200 - 30 * x); }
const std::vector<RGBQUAD> kTable = {
    {0x10, 0xFF, 0x00, 0}, {0x46, 0xE1, 0x28, 0}, {0x82, 0xC3, 0x50, 0}, {0xBE, 0xA5, 0x78, 0}};
int Index(int x, int y) { return (x + 2 * y) % 4; }
COLORREF TableColour(int i) { return RGB(kTable[i].rgbRed, kTable[i].rgbGreen, kTable[i].rgbBlue); }

using gdi_test::Selected;

TEST(LoadImage, FilesKeepTheirOwnDepth) {
  struct {
    int bits;
    bool indexed;
  } cases[] = {{1, true}, {4, true}, {8, true}, {16, false}, {24, false}, {32, false}};
  for (auto& c : cases) {
    // 1-bit files hold two colours, the others the whole test table.
    std::vector<RGBQUAD> table(kTable.begin(), kTable.begin() + (c.bits == 1 ? 2 : 4));
    auto index = [&](int x, int y) { return static_cast<uint32_t>(Index(x, y) % table.size()); };
    auto value = [&](int x, int y) -> uint32_t {
      COLORREF k = Colour(x, y);
      if (c.bits == 16)
        return (GetRValue(k) >> 3) << 10 | (GetGValue(k) >> 3) << 5 | GetBValue(k) >> 3;
      return GetRValue(k) << 16 | GetGValue(k) << 8 | GetBValue(k);
    };
    TestFile file("image_depth" + std::to_string(c.bits) + ".bmp",
                  c.indexed ? MakeBmp(5, 3, c.bits, index, table) : MakeBmp(5, 3, c.bits, value));
    HBITMAP bitmap = LoadFile(file.name());
    ASSERT_NE(bitmap, nullptr) << c.bits << " bits";
    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds)) << c.bits;
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits);
    EXPECT_NE(ds.dsBm.bmBits, nullptr);
    EXPECT_EQ(ds.dsBmih.biHeight, 3) << "bottom-up";
    {
      Selected selected(bitmap);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
          COLORREF expected = c.indexed ? TableColour(static_cast<int>(index(x, y))) : Colour(x, y);
          if (c.bits == 16) {
            auto widen = [](int v) { return (v & 0xF8) | (v >> 5); };
            expected = RGB(widen(GetRValue(expected)), widen(GetGValue(expected)),
                           widen(GetBValue(expected)));
          }
          EXPECT_EQ(selected.At(x, y), expected) << c.bits << " bits at " << x << "," << y;
        }
    }
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST(LoadImage, IndicesBeyondTheColourTableAreBlack) {
  for (int bits : {4, 8}) {
    // The four colours of the test table, and past them in the first column.
    auto index = [&](int x, int y) -> uint32_t {
      return x == 0 ? (bits == 4 ? 9u : 200u) : static_cast<uint32_t>(Index(x, y));
    };
    TestFile file("image_beyond" + std::to_string(bits) + ".bmp",
                  MakeBmp(5, 3, bits, index, kTable));
    HBITMAP bitmap = LoadFile(file.name());
    ASSERT_NE(bitmap, nullptr) << bits << " bits";
    {
      Selected selected(bitmap);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
          EXPECT_EQ(selected.At(x, y), x == 0 ? RGB(0, 0, 0) : TableColour(Index(x, y)))
              << bits << " bits at " << x << "," << y;
    }
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

TEST(LoadImage, NameInAnotherLetterCase) {
  TestFile file("image_case.bmp", MakeBmp(2, 2, 24, [](int, int) { return 0x123456u; }));
  for (const char* name : {"image_case.bmp", "IMAGE_CASE.BMP", "Image_Case.Bmp"}) {
    HBITMAP bitmap = LoadFile(name);
    ASSERT_NE(bitmap, nullptr) << name;
    {
      Selected selected(bitmap);
      EXPECT_EQ(selected.At(1, 1), RGB(0x12, 0x34, 0x56)) << name;
    }
    DeleteObject(bitmap);
  }
}

// Four quadrants of distinct colours: a scaled picture keeps each in its
// corner, however the scaling blends their borders.
COLORREF Quadrant(int x, int y, int w, int h) {
  static const COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                       RGB(255, 255, 0)};
  return kColours[(y >= h / 2) * 2 + (x >= w / 2)];
}

TEST(LoadImage, DesiredSizeScalesEachDirectionOnItsOwn) {
  for (int bits : {8, 24}) {
    const std::vector<RGBQUAD> table = {
        {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 255, 255, 0}};
    auto pixel = [&](int x, int y) -> uint32_t {
      COLORREF c = Quadrant(x, y, 8, 6);
      if (bits == 24) return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
      for (uint32_t i = 0; i < 4; ++i)
        if (RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == c) return i;
      return 0;
    };
    TestFile file("image_scaled.bmp",
                  bits == 8 ? MakeBmp(8, 6, 8, pixel, table) : MakeBmp(8, 6, 24, pixel));
    struct {
      int cx, cy, width, height;
    } sizes[] = {{24, 18, 24, 18}, {24, 0, 24, 6}, {0, 18, 8, 18}, {2, 2, 2, 2}, {16, 3, 16, 3}};
    for (auto& s : sizes) {
      HBITMAP bitmap = LoadFile(file.name(), s.cx, s.cy);
      ASSERT_NE(bitmap, nullptr) << bits << " bits, " << s.cx << "x" << s.cy;
      DIBSECTION ds;
      ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
      EXPECT_EQ(ds.dsBm.bmWidth, s.width) << s.cx << "x" << s.cy;
      EXPECT_EQ(ds.dsBm.bmHeight, s.height) << s.cx << "x" << s.cy;
      EXPECT_EQ(ds.dsBm.bmBitsPixel, bits) << s.cx << "x" << s.cy;
      {
        Selected selected(bitmap);
        const int corners[4][2] = {
            {0, 0}, {s.width - 1, 0}, {0, s.height - 1}, {s.width - 1, s.height - 1}};
        for (auto& p : corners)
          EXPECT_EQ(selected.At(p[0], p[1]), Quadrant(p[0], p[1], s.width, s.height))
              << bits << " bits, " << s.cx << "x" << s.cy << " at " << p[0] << "," << p[1];
      }
      DeleteObject(bitmap);
    }
  }
}

TEST(LoadImage, WithoutDibSectionTheBitsAreNotHandedOut) {
  TestFile file("image_ddb.bmp", MakeBmp(3, 2, 24, [](int x, int) { return 0x102030u * x; }));
  HBITMAP bitmap = LoadFile(file.name(), 0, 0, LR_LOADFROMFILE);
  ASSERT_NE(bitmap, nullptr);
  DIBSECTION ds;
  EXPECT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(ds.dsBm.bmWidth, 3);
  EXPECT_EQ(ds.dsBm.bmHeight, 2);
  EXPECT_EQ(ds.dsBm.bmBits, nullptr);
  {
    Selected selected(bitmap);
    EXPECT_EQ(selected.At(2, 1), RGB(0x20, 0x40, 0x60));
  }
  DeleteObject(bitmap);
}

TEST(LoadImage, ModuleWithoutBitmapResources) {
  TestFile file("image_module.bmp", MakeBmp(2, 2, 24, [](int, int) { return 0x808080u; }));
  HINSTANCE self = GetModuleHandleA(nullptr);
  EXPECT_EQ(LoadImageA(self, file.name(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr)
      << "the module holds no bitmap of that name";
  EXPECT_EQ(LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION),
            nullptr);
  // A file is a file, whatever the module.
  HANDLE loaded =
      LoadImageA(self, file.name(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE);
  EXPECT_NE(loaded, nullptr);
  if (loaded) DeleteObject(loaded);
}

TEST(LoadImage, FilesThatLoadNothing) {
  const Bytes good = MakeBmp(5, 3, 24, [](int x, int y) { return 0x010203u * (x + y); });
  struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"file header only", Bytes(good.begin(), good.begin() + 14)},
      {"info header cut short", Bytes(good.begin(), good.begin() + 24)},
      {"wrong signature", good},
      {"width 0", good},
      {"height 0", good},
      {"negative width", good},
      {"7 bits per pixel", good},
      {"2 planes", good},
      {"16-byte info header", good},
      {"claims 100000 x 100000", good},
  };
  cases[3].bytes[0] = 'X';
  Set32(cases[4].bytes, 18, 0);
  Set32(cases[5].bytes, 22, 0);
  Set32(cases[6].bytes, 18, static_cast<uint32_t>(-5));
  cases[7].bytes[28] = 7;
  cases[8].bytes[26] = 2;
  Set32(cases[9].bytes, 14, 16);
  Set32(cases[10].bytes, 18, 100000);
  Set32(cases[10].bytes, 22, 100000);
  for (auto& c : cases) {
    TestFile file("image_bad.bmp", c.bytes);
    HBITMAP bitmap = LoadFile(file.name());
    EXPECT_EQ(bitmap, nullptr) << c.what;
    if (bitmap) DeleteObject(bitmap);
  }
  EXPECT_EQ(LoadFile("image_no_such_file.bmp"), nullptr);
  EXPECT_EQ(LoadFile(nullptr), nullptr);
  TestFile file("image_ok.bmp", good);
  EXPECT_EQ(LoadFile(file.name(), -3, -3), nullptr) << "negative size";
}

// A BMP whose pixels are run-length compressed: `bits` 8 (BI_RLE8) or 4
// (BI_RLE4), the test table, and `runs` as the file holds them.
Bytes MakeRleBmp(int width, int height, int bits, const Bytes& runs) {
  Bytes b = MakeBmp(
      width, height, bits, [](int, int) { return 0u; }, kTable);
  const size_t offset = 14 + 40 + 4 * kTable.size();
  b.resize(offset);
  b.insert(b.end(), runs.begin(), runs.end());
  Set32(b, 2, static_cast<uint32_t>(b.size()));
  Set32(b, 30, bits == 8 ? BI_RLE8 : BI_RLE4);
  Set32(b, 34, static_cast<uint32_t>(runs.size()));
  return b;
}

// Runs, runs of alternating colours, absolute runs (padded to a 16-bit
// boundary), a skip, line ends and the end of the bitmap before its last
// row is full: pixels that no code sets stay at index 0.
TEST(LoadImage, RunLengthCompressedFilesLoad) {
  struct {
    int bits;
    Bytes runs;
    int rows[3][6];  // colour indices, the bottom row first
  } cases[] = {
      {8,
       {3, 1, 0, 3, 2, 3, 1, 0, 0, 0,  // run of 3, absolute 2 3 1 and its pad, line end
        2, 2, 0, 2, 2, 0, 2, 3, 0, 0,  // run, skip 2 to the right, run, line end
        1, 2, 0, 1},                   // one pixel, end of the bitmap
       {{1, 1, 1, 2, 3, 1}, {2, 2, 0, 0, 3, 3}, {2, 0, 0, 0, 0, 0}}},
      {4,
       {6, 0x12, 0, 0,                    // six pixels alternating 1 and 2, line end
        0, 4, 0x31, 0x20, 2, 0x33, 0, 0,  // absolute 3 1 2 0, run of two 3s, line end
        3, 0x21, 0, 1},                   // 2 1 2, end of the bitmap
       {{1, 2, 1, 2, 1, 2}, {3, 1, 2, 0, 3, 3}, {2, 1, 2, 0, 0, 0}}},
  };
  for (auto& c : cases) {
    TestFile file("image_rle" + std::to_string(c.bits) + ".bmp", MakeRleBmp(6, 3, c.bits, c.runs));
    HBITMAP bitmap = LoadFile(file.name());
    ASSERT_NE(bitmap, nullptr) << c.bits << " bits";
    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 6);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits) << "the file's own depth";
    EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_RGB)) << c.bits;
    {
      Selected selected(bitmap);
      for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 6; ++x)
          EXPECT_EQ(selected.At(x, 2 - row), TableColour(c.rows[row][x]))
              << c.bits << " bits at " << x << ", row " << row << " from the bottom";
    }
    DeleteObject(bitmap);
  }
}

// An odd width of four bits a pixel: the last pixel is the high half of a
// byte of its own.
TEST(LoadImage, RunLengthOddWidth) {
  TestFile file("image_rle4_odd.bmp", MakeRleBmp(5, 1, 4, {5, 0x12, 0, 1}));
  HBITMAP bitmap = LoadFile(file.name());
  ASSERT_NE(bitmap, nullptr);
  {
    Selected selected(bitmap);
    const int expected[5] = {1, 2, 1, 2, 1};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(selected.At(x, 0), TableColour(expected[x])) << x;
  }
  DeleteObject(bitmap);
}

// A side of any length loads, as long as the pixels fit in memory: a sheet
// one pixel wide and 65535 high, and one 65535 wide and one high.
TEST(LoadImage, LongSidesLoad) {
  struct {
    int width, height;
  } cases[] = {{1, 65535}, {65535, 1}};
  for (auto& c : cases) {
    const int w = c.width, h = c.height;
    auto value = [&](int x, int y) -> uint32_t { return x + y == 0 ? 0x0000FFu : 0xFF0000u; };
    TestFile file("image_long.bmp", MakeBmp(w, h, 24, value));
    HBITMAP bitmap = LoadFile(file.name());
    ASSERT_NE(bitmap, nullptr) << w << " x " << h;
    BITMAP bm;
    ASSERT_EQ(GetObjectA(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, w);
    EXPECT_EQ(bm.bmHeight, h);
    {
      Selected selected(bitmap);
      // MakeBmp's (x, y) run top-down, as the device context's do.
      EXPECT_EQ(selected.At(0, 0), RGB(0, 0, 0xFF)) << w << " x " << h;
      EXPECT_EQ(selected.At(w - 1, h - 1), RGB(0xFF, 0, 0)) << w << " x " << h;
    }
    DeleteObject(bitmap);
  }
}

// A file cut short inside its pixels loads: the platform reads on to the
// end of the file's last page and finds zeros there, so the missing rows
// (the top ones, as rows run bottom-up) are black.
TEST(LoadImage, PixelsCutShort) {
  Bytes bytes = MakeBmp(5, 3, 24, [](int, int) { return 0x406080u; });
  bytes.resize(bytes.size() - 16);  // the top row
  TestFile file("image_short.bmp", bytes);
  HBITMAP bitmap = LoadFile(file.name());
  ASSERT_NE(bitmap, nullptr);
  {
    Selected selected(bitmap);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(selected.At(x, 0), RGB(0, 0, 0)) << x;
      EXPECT_EQ(selected.At(x, 1), RGB(0x40, 0x60, 0x80)) << x;
      EXPECT_EQ(selected.At(x, 2), RGB(0x40, 0x60, 0x80)) << x;
    }
  }
  DeleteObject(bitmap);
}

#ifndef _WIN32
// Headers claiming far more than a small file's page holds. Wine reads past
// the end of the mapping here and crashes, so these run on the stand-in only.
TEST(LoadImage, AbsurdClaimsAreRefusedBeforeAllocating) {
  const Bytes good = MakeBmp(5, 3, 24, [](int, int) { return 0u; });
  struct {
    uint32_t width, height;
  } claims[] = {{32768, 3}, {8000, 8000}, {5, 32768}, {32769, 1}, {1, 32769}};
  for (auto& c : claims) {
    Bytes bytes = good;
    Set32(bytes, 18, c.width);
    Set32(bytes, 22, c.height);
    TestFile file("image_claim.bmp", bytes);
    EXPECT_EQ(LoadFile(file.name()), nullptr) << c.width << "x" << c.height;
  }
  // Runs that claim more pixels than are decoded at once: a 4-bit DIB of
  // 42 x 33554435 would be 805 MB, within a bitmap's limit.
  const uint32_t runClaims[][3] = {{4, 42, 33554435}, {8, 11586, 11586}};
  for (auto& c : runClaims) {
    Bytes bytes = MakeRleBmp(2, 1, static_cast<int>(c[0]), {0, 1});
    Set32(bytes, 18, c[1]);
    Set32(bytes, 22, c[2]);
    TestFile file("image_claim_runs.bmp", bytes);
    EXPECT_EQ(LoadFile(file.name()), nullptr) << c[1] << "x" << c[2] << " in runs";
  }
}
#endif

}  // namespace
