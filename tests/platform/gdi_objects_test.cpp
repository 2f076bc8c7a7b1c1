// GDI objects: memory DCs and their default bitmap, DIB sections and what
// GetObjectA says of them, selecting and deleting, stock objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi_test_support.h"

namespace {

using gdi_test::MakeDib;
using gdi_test::MakeInfo;

// The default bitmap can be reached only through the handle that SelectObject returns, so the test
// selects a DIB section to get it out, inspects it, and puts it back.
TEST(GdiObjects, MemoryDCStartsWithAOneByOneMonochromeBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);

  void* bits;
  HBITMAP dib = MakeDib(MakeInfo(2, 2, 32), &bits);
  ASSERT_NE(dib, nullptr);
  // The handle has to be kept: selecting it again is what frees the DIB section from the DC so
  // that it can be deleted at the end.
  HGDIOBJ original = SelectObject(dc, dib);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(GetObjectType(original), static_cast<DWORD>(OBJ_BITMAP));
  BITMAP bm;
  // On success GetObjectA returns the number of bytes written, so equality with the structure's
  // size shows that it was filled completely.
  ASSERT_EQ(GetObjectA(original, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmType, 0);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  // One 1-bit pixel takes (1 + 15) / 16 * 2 = 2 bytes here, whereas a DIB row, padded to 32 bits,
  // would take 4.
  EXPECT_EQ(bm.bmWidthBytes, 2) << "rows of device bitmaps are padded to 16 bits";
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A device bitmap exposes no pixel memory, unlike a DIB section, which reports its address here.
  EXPECT_EQ(bm.bmBits, nullptr);

  // SelectObject hands back what was selected before.
  EXPECT_EQ(SelectObject(dc, original), dib);
  // Selecting the bitmap that is already in this DC succeeds and returns that same bitmap; the
  // limit of one DC per bitmap does not count against its own DC.
  EXPECT_EQ(SelectObject(dc, original), original);
  EXPECT_TRUE(DeleteDC(dc));
  // The handle died with the first call, so a second deletion reports failure.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(dib));
}

TEST(GdiObjects, GetObjectDescribesDibSections) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    // A negative height asks for top-down rows. GetObjectA reports the height as 3 in both cases,
    // so bmHeight does not tell the row order.
    for (int height : {3, -3}) {
      void* pixels = nullptr;
      HBITMAP dib = MakeDib(MakeInfo(5, height, bits), &pixels);
      ASSERT_NE(dib, nullptr) << bits;
      ASSERT_NE(pixels, nullptr);
      // Rows are rounded up to whole 32-bit units: five 24-bit pixels are 120 bits, (120 + 31) /
      // 32 = 4 units, hence 16 bytes.
      const LONG stride = ((5 * bits + 31) / 32) * 4;
      BITMAP bm;
      ASSERT_EQ(GetObjectA(dib, sizeof bm, &bm), static_cast<int>(sizeof bm)) << bits;
      EXPECT_EQ(bm.bmType, 0);
      EXPECT_EQ(bm.bmWidth, 5);
      EXPECT_EQ(bm.bmHeight, 3) << bits << " bits, height " << height;
      EXPECT_EQ(bm.bmWidthBytes, stride) << bits;
      EXPECT_EQ(bm.bmPlanes, 1);
      EXPECT_EQ(bm.bmBitsPixel, bits);
      EXPECT_EQ(bm.bmBits, pixels);

      // The buffer size selects the answer: with room for a DIBSECTION, the same call also gives
      // the header and the masks.
      DIBSECTION ds;
      ASSERT_EQ(GetObjectA(dib, sizeof ds, &ds), static_cast<int>(sizeof ds)) << bits;
      EXPECT_EQ(ds.dsBm.bmBits, pixels);
      EXPECT_EQ(ds.dsBmih.biSize, sizeof(BITMAPINFOHEADER));
      EXPECT_EQ(ds.dsBmih.biWidth, 5);
      EXPECT_EQ(ds.dsBmih.biBitCount, bits);
      EXPECT_EQ(ds.dsBmih.biSizeImage, static_cast<DWORD>(stride * 3)) << bits;
      // Up to 8 bits the full table size is reported, such as 16 entries for 4 bits; deeper
      // formats have no table and report 0.
      EXPECT_EQ(ds.dsBmih.biClrUsed, bits <= 8 ? 1u << bits : 0u) << bits;
      if (bits == 16) {
        // 16-bit BI_RGB is 5-5-5, reported as bit fields.
        EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_BITFIELDS));
        EXPECT_EQ(ds.dsBitfields[0], 0x7C00u);
        EXPECT_EQ(ds.dsBitfields[1], 0x03E0u);
        EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
      } else {
        EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_RGB)) << bits;
      }
      // A null buffer asks for the size needed, and the answer is that of a BITMAP even though a
      // DIB section can fill the larger structure.
      EXPECT_EQ(GetObjectA(dib, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
      // A short buffer gets 0 rather than a partly filled structure.
      EXPECT_EQ(GetObjectA(dib, 10, &bm), 0) << "too small for a BITMAP";
      EXPECT_TRUE(DeleteObject(dib));
      EXPECT_EQ(GetObjectA(dib, sizeof bm, &bm), 0) << "deleted";
    }
  }
}

TEST(GdiObjects, BitFieldDibSectionsKeepTheirMasks) {
  // These 5-6-5 masks differ from the 5-5-5 default in red and green, so a bitmap that ignored
  // them would be noticed.
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  void* pixels;
  HBITMAP dib = MakeDib(MakeInfo(2, 2, 16, nullptr, 0, masks), &pixels);
  ASSERT_NE(dib, nullptr);
  DIBSECTION ds;
  ASSERT_EQ(GetObjectA(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBmih.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  EXPECT_EQ(ds.dsBitfields[2], 0x001Fu);
  DeleteObject(dib);
}

TEST(GdiObjects, CreateDibSectionRefusesImpossibleBitmaps) {
  struct {
    const char* what;
    int width, height, bits;
  } cases[] = {{"width 0", 0, 4, 24},
               {"height 0", 4, 0, 24},
               {"negative width", -4, 4, 24},
               {"7 bits", 4, 4, 7},
               {"0 bits", 4, 4, 0}};
  for (auto& c : cases) {
    // The pointer starts out non-null so that the check below proves that a failed creation clears
    // it.
    void* pixels = reinterpret_cast<void*>(1);
    EXPECT_EQ(MakeDib(MakeInfo(c.width, c.height, c.bits), &pixels), nullptr) << c.what;
    EXPECT_EQ(pixels, nullptr) << c.what;
  }
  // The description is valid until its compression is changed; RLE8 belongs to 8-bit bitmaps only,
  // so the mismatch alone must cause the refusal.
  gdi_test::DibInfo rle = MakeInfo(4, 4, 24);
  rle.header.biCompression = BI_RLE8;
  void* pixels;
  EXPECT_EQ(MakeDib(rle, &pixels), nullptr) << "24-bit RLE";
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &pixels, nullptr, 0), nullptr);
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDCAtATime) {
  void* pixels;
  HBITMAP dib = MakeDib(MakeInfo(4, 4, 24), &pixels);
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HGDIOBJ original = SelectObject(first, dib);
  ASSERT_NE(original, nullptr);
  // The refusal is a null return and leaves the second DC with its own bitmap, which the later
  // successful call then hands back.
  EXPECT_EQ(SelectObject(second, dib), nullptr);
  SelectObject(first, original);
  EXPECT_NE(SelectObject(second, dib), nullptr) << "free again";
  // Deleting the DC leaves its bitmap.
  EXPECT_TRUE(DeleteDC(second));
  BITMAP bm;
  EXPECT_EQ(GetObjectA(dib, sizeof bm, &bm), static_cast<int>(sizeof bm));
  // The first DC already has its original bitmap back, so nothing holds the DIB section when it is
  // deleted next.
  EXPECT_TRUE(DeleteDC(first));
  EXPECT_TRUE(DeleteObject(dib));
}

TEST(GdiObjects, DeletingASelectedBitmapWaitsUntilItIsSelectedOut) {
  void* pixels;
  HBITMAP dib = MakeDib(MakeInfo(4, 4, 24), &pixels);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ original = SelectObject(dc, dib);
  ASSERT_NE(original, nullptr);
  // The call reports success although the DC still holds the bitmap; the handle stays usable until
  // the DC lets go of it.
  EXPECT_TRUE(DeleteObject(dib));
  BITMAP bm;
  EXPECT_EQ(GetObjectA(dib, sizeof bm, &bm), static_cast<int>(sizeof bm)) << "still there";
  // The handle is still returned, but this call also carries out the pending deletion, so the
  // caller must not use the result afterwards.
  EXPECT_EQ(SelectObject(dc, original), dib);
  EXPECT_EQ(GetObjectA(dib, sizeof bm, &bm), 0) << "gone once selected out";
  EXPECT_FALSE(DeleteObject(dib));
  DeleteDC(dc);
}

TEST(GdiObjects, StockObjects) {
  struct {
    int index;
    DWORD type;
  } cases[] = {{WHITE_BRUSH, OBJ_BRUSH},  {LTGRAY_BRUSH, OBJ_BRUSH},    {GRAY_BRUSH, OBJ_BRUSH},
               {DKGRAY_BRUSH, OBJ_BRUSH}, {BLACK_BRUSH, OBJ_BRUSH},     {NULL_BRUSH, OBJ_BRUSH},
               {WHITE_PEN, OBJ_PEN},      {BLACK_PEN, OBJ_PEN},         {NULL_PEN, OBJ_PEN},
               {SYSTEM_FONT, OBJ_FONT},   {DEFAULT_GUI_FONT, OBJ_FONT}, {DEFAULT_PALETTE, OBJ_PAL}};
  for (auto& c : cases) {
    HGDIOBJ object = GetStockObject(c.index);
    ASSERT_NE(object, nullptr) << c.index;
    EXPECT_EQ(GetStockObject(c.index), object) << c.index;
    EXPECT_EQ(GetObjectType(object), c.type) << c.index;
    // Deleting a stock object reports success and does nothing, so callers may treat stock and
    // created objects alike.
    EXPECT_TRUE(DeleteObject(object)) << c.index;
    EXPECT_EQ(GetObjectType(object), c.type) << "stock objects stay: " << c.index;
  }
  // Number 9 is a gap between the stock pens and fonts, and 99 lies beyond the range; both give
  // null.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_NE(GetStockObject(WHITE_BRUSH), GetStockObject(BLACK_BRUSH));

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH)) << "a DC starts with the white brush";
  EXPECT_EQ(SelectObject(dc, previous), GetStockObject(BLACK_BRUSH));
  DeleteDC(dc);
}

// Null and deleted handles have to yield each function's failure value: false, 0 or null.
TEST(GdiObjects, NullAndStaleHandles) {
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteDC(nullptr));
  EXPECT_EQ(GetObjectType(nullptr), 0u);
  BITMAP bm;
  EXPECT_EQ(GetObjectA(nullptr, sizeof bm, &bm), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetObjectA(dc, sizeof bm, &bm), 0) << "a DC is no bitmap";
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);
  EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_BRUSH)), nullptr);
  DeleteDC(dc);
  EXPECT_EQ(GetObjectType(dc), 0u);
  EXPECT_EQ(CreateCompatibleDC(dc), nullptr) << "compatible with a deleted DC";
}

// Windows handles keep 32 significant bits even in 64-bit programs, so they survive being stored
// in a 32-bit field.
TEST(GdiObjects, HandlesFitInThirtyTwoBits) {
  std::vector<HDC> dcs;
  std::vector<HBITMAP> bitmaps;
  // All the objects are created before the first is deleted, so 128 different handles are alive at
  // once instead of one being reused.
  for (int i = 0; i < 64; ++i) {
    dcs.push_back(CreateCompatibleDC(nullptr));
    void* pixels;
    bitmaps.push_back(MakeDib(MakeInfo(1, 1, 32), &pixels));
  }
  for (HDC dc : dcs) {
    EXPECT_NE(dc, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(dc), 0xFFFFFFFFu);
    DeleteDC(dc);
  }
  for (HBITMAP b : bitmaps) {
    EXPECT_NE(b, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(b), 0xFFFFFFFFu);
    DeleteObject(b);
  }
}

TEST(GdiObjects, StretchModeIsKeptPerDC) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The setter returns the previous mode, which here also shows the default of a new DC.
  EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  // Zero is both an invalid mode and the failure result. The valid modes run from 1 to 4, and a
  // rejected one leaves the current mode in place, as the later read shows.
  EXPECT_EQ(SetStretchBltMode(dc, 0), 0) << "not a mode";
  EXPECT_EQ(SetStretchBltMode(dc, 5), 0) << "not a mode";
  EXPECT_EQ(GetStretchBltMode(dc), COLORONCOLOR);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetStretchBltMode(other), BLACKONWHITE);
  DeleteDC(other);
  DeleteDC(dc);
  EXPECT_EQ(GetStretchBltMode(dc), 0);
}

}  // namespace
