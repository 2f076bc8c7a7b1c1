// The values the platform's helper macros give, pinned so that the stand-in's
// own definitions agree with the platform's headers.
#include <windows.h>
#include <ddraw.h>

#include <gtest/gtest.h>

namespace {

TEST(Declarations, PackingAndUnpacking) {
  EXPECT_EQ(MAKEWORD(0x12, 0x34), 0x3412);
  EXPECT_EQ(MAKEWORD(0x1FF, 0x2FE), 0xFEFF) << "each part is one byte";
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0x1234, 0xABCD)), 0xABCD1234u);
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0x11234, 0x2ABCD)), 0xABCD1234u) << "16 bits each";
  EXPECT_EQ(static_cast<DWORD>(MAKELPARAM(-1, 2)), 0x0002FFFFu);
  EXPECT_EQ(static_cast<DWORD>(MAKEWPARAM(7, 0x8000)), 0x80000007u);
  struct {
    DWORD_PTR value;
    WORD low, high;
    BYTE lowByte, highByte;
  } const cases[] = {
      {0x12345678u, 0x5678, 0x1234, 0x78, 0x56},
      {0xFFFF0001u, 0x0001, 0xFFFF, 0x01, 0x00},
      {0x00000000u, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LOWORD(c.value), c.low) << std::hex << c.value;
    EXPECT_EQ(HIWORD(c.value), c.high) << std::hex << c.value;
    EXPECT_EQ(LOBYTE(c.value), c.lowByte) << std::hex << c.value;
    EXPECT_EQ(HIBYTE(c.value), c.highByte) << std::hex << c.value;
  }
  // A negative LPARAM (a position left of the screen) keeps its low 16 bits.
  LPARAM negative = MAKELPARAM(-5, -6);
  EXPECT_EQ(static_cast<short>(LOWORD(negative)), -5);
  EXPECT_EQ(static_cast<short>(HIWORD(negative)), -6);
  EXPECT_EQ(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 0x0407);
}

TEST(Declarations, Colours) {
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
  const COLORREF c = RGB(200, 100, 50);
  EXPECT_EQ(GetRValue(c), 200);
  EXPECT_EQ(GetGValue(c), 100);
  EXPECT_EQ(GetBValue(c), 50);
  EXPECT_EQ(GetBValue(0xFF000000u | c), 50) << "the top byte is not blue";
  EXPECT_EQ(PALETTEINDEX(5), 0x01000005u);
  EXPECT_EQ(PALETTERGB(1, 2, 3), 0x02030201u);
}

TEST(Declarations, ResourceNumbers) {
  LPSTR numbered = MAKEINTRESOURCEA(0x1234);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(numbered), 0x1234u);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(MAKEINTRESOURCEA(0x12345)), 0x2345u) << "16 bits";
  EXPECT_TRUE(IS_INTRESOURCE(numbered));
  EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCEA(0xFFFF)));
  EXPECT_FALSE(IS_INTRESOURCE("NAMED"));
}

TEST(Declarations, Results) {
  EXPECT_TRUE(SUCCEEDED(S_OK));
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  EXPECT_EQ(static_cast<DWORD>(MAKE_HRESULT(1, 0x876, 5)), 0x88760005u);
  // DirectDraw's own failures: facility 0x876 and the documented code.
  struct {
    HRESULT result;
    const char* name;
    DWORD code;
  } const directDraw[] = {
      {DDERR_ALREADYINITIALIZED, "ALREADYINITIALIZED", 5},
      {DDERR_CANNOTATTACHSURFACE, "CANNOTATTACHSURFACE", 10},
      {DDERR_CANNOTDETACHSURFACE, "CANNOTDETACHSURFACE", 20},
      {DDERR_CURRENTLYNOTAVAIL, "CURRENTLYNOTAVAIL", 40},
      {DDERR_INVALIDCAPS, "INVALIDCAPS", 100},
      {DDERR_INVALIDMODE, "INVALIDMODE", 120},
      {DDERR_INVALIDOBJECT, "INVALIDOBJECT", 130},
      {DDERR_INVALIDPIXELFORMAT, "INVALIDPIXELFORMAT", 145},
      {DDERR_INVALIDRECT, "INVALIDRECT", 150},
      {DDERR_LOCKEDSURFACES, "LOCKEDSURFACES", 160},
      {DDERR_NOCOOPERATIVELEVELSET, "NOCOOPERATIVELEVELSET", 212},
      {DDERR_NOCOLORKEY, "NOCOLORKEY", 215},
      {DDERR_NOCOLORKEYHW, "NOCOLORKEYHW", 220},
      {DDERR_NOEXCLUSIVEMODE, "NOEXCLUSIVEMODE", 225},
      {DDERR_NOTFOUND, "NOTFOUND", 255},
      {DDERR_SURFACEBUSY, "SURFACEBUSY", 430},
      {DDERR_SURFACELOST, "SURFACELOST", 450},
      {DDERR_SURFACENOTATTACHED, "SURFACENOTATTACHED", 460},
      {DDERR_TOOBIGHEIGHT, "TOOBIGHEIGHT", 470},
      {DDERR_TOOBIGSIZE, "TOOBIGSIZE", 480},
      {DDERR_TOOBIGWIDTH, "TOOBIGWIDTH", 490},
      {DDERR_UNSUPPORTEDFORMAT, "UNSUPPORTEDFORMAT", 510},
      {DDERR_WASSTILLDRAWING, "WASSTILLDRAWING", 540},
      {DDERR_INVALIDDIRECTDRAWGUID, "INVALIDDIRECTDRAWGUID", 561},
      {DDERR_EXCLUSIVEMODEALREADYSET, "EXCLUSIVEMODEALREADYSET", 581},
      {DDERR_NOTFLIPPABLE, "NOTFLIPPABLE", 582},
      {DDERR_NOTLOCKED, "NOTLOCKED", 584},
      {DDERR_CANTCREATEDC, "CANTCREATEDC", 585},
      {DDERR_NODC, "NODC", 586},
      {DDERR_WRONGMODE, "WRONGMODE", 587},
      {DDERR_NOTPALETTIZED, "NOTPALETTIZED", 589},
      {DDERR_DCALREADYCREATED, "DCALREADYCREATED", 620},
  };
  for (const auto& d : directDraw)
    EXPECT_EQ(static_cast<DWORD>(d.result), 0x88760000u | d.code) << d.name;
  // The general ones are the system's.
  EXPECT_EQ(DDERR_GENERIC, E_FAIL);
  EXPECT_EQ(DDERR_INVALIDPARAMS, E_INVALIDARG);
  EXPECT_EQ(DDERR_OUTOFMEMORY, E_OUTOFMEMORY);
  EXPECT_EQ(DDERR_UNSUPPORTED, E_NOTIMPL);
}

}  // namespace
