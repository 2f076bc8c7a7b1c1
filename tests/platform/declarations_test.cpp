// The values the platform's helper macros give, pinned so that the stand-in's
// own definitions agree with the platform's headers.
#include <windows.h>
#include <ddraw.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

namespace {

// The packing macros put their first argument in the low part and the second in the high part. The
// table then takes packed values apart again, and the last lines cover signed coordinates and
// language numbers.
TEST(Declarations, PackingAndUnpacking) {
  EXPECT_EQ(MAKEWORD(0x12, 0x34), 0x3412);
  // 0x1FF is cut to 0xFF and 0x2FE to 0xFE before they are joined. Without the cut, bit 8 of the
  // low part would spill into the high byte and give 0xFFFF.
  EXPECT_EQ(MAKEWORD(0x1FF, 0x2FE), 0xFEFF) << "each part is one byte";
  // MAKELONG yields a signed LONG, and 0xABCD1234 has its top bit set. The cast makes this an
  // unsigned comparison of the 32 bits.
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0x1234, 0xABCD)), 0xABCD1234u);
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0x11234, 0x2ABCD)), 0xABCD1234u) << "16 bits each";
  // The -1 becomes 0xFFFF in the low word only; its sign must not run into the high word, which
  // stays 2.
  EXPECT_EQ(static_cast<DWORD>(MAKELPARAM(-1, 2)), 0x0002FFFFu);
  // WPARAM is as wide as a pointer, so the cast limits the comparison to the 32 bits that the
  // macro packs.
  EXPECT_EQ(static_cast<DWORD>(MAKEWPARAM(7, 0x8000)), 0x80000007u);
  struct {
    DWORD_PTR value;
    WORD low, high;
    // Both bytes come from the low word: 0x12345678 gives 0x78 and 0x56, and the upper half plays
    // no part.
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
  // LOWORD is unsigned, so -5 comes out as 0xFFFB, or 65531. Only the cast to short brings the
  // sign back, which code reading mouse or window positions has to do as well.
  EXPECT_EQ(static_cast<short>(LOWORD(negative)), -5);
  EXPECT_EQ(static_cast<short>(HIWORD(negative)), -6);
  // The sublanguage sits above the ten bits of the primary language: 1 << 10 | 7 is 0x0407.
  EXPECT_EQ(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 0x0407);
}

TEST(Declarations, Colours) {
  // A COLORREF holds red in its lowest byte and blue in its third, the reverse of the order in a
  // 32-bit DIB pixel.
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
  const COLORREF c = RGB(200, 100, 50);
  EXPECT_EQ(GetRValue(c), 200);
  EXPECT_EQ(GetGValue(c), 100);
  EXPECT_EQ(GetBValue(c), 50);
  // GetBValue shifts right by 16 and must then cut to a byte; otherwise the set top byte would
  // make the result 0xFF32 instead of 50.
  EXPECT_EQ(GetBValue(0xFF000000u | c), 50) << "the top byte is not blue";
  // The top byte tells the kinds of COLORREF apart: 1 marks a palette index in the low word, 2 a
  // palette-relative colour whose lower bytes are laid out as in RGB.
  EXPECT_EQ(PALETTEINDEX(5), 0x01000005u);
  EXPECT_EQ(PALETTERGB(1, 2, 3), 0x02030201u);
}

TEST(Declarations, ResourceNumbers) {
  // The number travels in the pointer itself, so such a pointer must not be read as a string.
  LPSTR numbered = MAKEINTRESOURCEA(0x1234);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(numbered), 0x1234u);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(MAKEINTRESOURCEA(0x12345)), 0x2345u) << "16 bits";
  // The test is whether all bits above the low 16 are clear. 0xFFFF is therefore the largest
  // number that passes, while the address of a real string lies higher and fails.
  EXPECT_TRUE(IS_INTRESOURCE(numbered));
  EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCEA(0xFFFF)));
  EXPECT_FALSE(IS_INTRESOURCE("NAMED"));
}

TEST(Declarations, Results) {
  EXPECT_TRUE(SUCCEEDED(S_OK));
  // S_FALSE is 1, not 0: success is decided by the sign bit, so comparing a result with S_OK is a
  // stricter test than SUCCEEDED.
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  // The severity goes to bit 31, the facility starts at bit 16 and the code fills the low word:
  // 0x80000000 | 0x08760000 | 5.
  EXPECT_EQ(static_cast<DWORD>(MAKE_HRESULT(1, 0x876, 5)), 0x88760005u);
  // DirectDraw's own failures: facility 0x876 and the documented code.
  struct {
    HRESULT result;
    const char* name;
    // This is the low word of the result, written in decimal.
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
  // For example, code 450 is 0x1C2, so DDERR_SURFACELOST has to be 0x887601C2.
  for (const auto& d : directDraw)
    EXPECT_EQ(static_cast<DWORD>(d.result), 0x88760000u | d.code) << d.name;
  // The general ones are the system's.
  EXPECT_EQ(DDERR_GENERIC, E_FAIL);
  // These aliases stay out of the table because they carry other facilities, so the 0x8876 prefix
  // does not hold for them.
  EXPECT_EQ(DDERR_INVALIDPARAMS, E_INVALIDARG);
  EXPECT_EQ(DDERR_OUTOFMEMORY, E_OUTOFMEMORY);
  EXPECT_EQ(DDERR_UNSUPPORTED, E_NOTIMPL);
}

// The values of the names the program uses, as the platform documents them.
TEST(Declarations, ValuesTheProgramUses) {
  struct {
    const char* name;
    // Casting each macro to DWORD lets signed and unsigned constants share one column.
    DWORD value, documented;
  } const names[] = {
      {"BLACK_BRUSH", static_cast<DWORD>(BLACK_BRUSH), 0x4u},
      {"CLR_INVALID", static_cast<DWORD>(CLR_INVALID), 0xFFFFFFFFu},
      {"CS_HREDRAW", static_cast<DWORD>(CS_HREDRAW), 0x2u},
      {"CS_VREDRAW", static_cast<DWORD>(CS_VREDRAW), 0x1u},
      {"DDBLTFAST_SRCCOLORKEY", static_cast<DWORD>(DDBLTFAST_SRCCOLORKEY), 0x1u},
      {"DDCKEY_SRCBLT", static_cast<DWORD>(DDCKEY_SRCBLT), 0x8u},
      {"DDFLIP_WAIT", static_cast<DWORD>(DDFLIP_WAIT), 0x1u},
      {"DDSCAPS_BACKBUFFER", static_cast<DWORD>(DDSCAPS_BACKBUFFER), 0x4u},
      {"DDSCAPS_COMPLEX", static_cast<DWORD>(DDSCAPS_COMPLEX), 0x8u},
      {"DDSCAPS_FLIP", static_cast<DWORD>(DDSCAPS_FLIP), 0x10u},
      {"DDSCAPS_OFFSCREENPLAIN", static_cast<DWORD>(DDSCAPS_OFFSCREENPLAIN), 0x40u},
      {"DDSCAPS_PRIMARYSURFACE", static_cast<DWORD>(DDSCAPS_PRIMARYSURFACE), 0x200u},
      {"DDSCL_EXCLUSIVE", static_cast<DWORD>(DDSCL_EXCLUSIVE), 0x10u},
      {"DDSCL_FULLSCREEN", static_cast<DWORD>(DDSCL_FULLSCREEN), 0x1u},
      {"DDSD_BACKBUFFERCOUNT", static_cast<DWORD>(DDSD_BACKBUFFERCOUNT), 0x20u},
      {"DDSD_CAPS", static_cast<DWORD>(DDSD_CAPS), 0x1u},
      {"DDSD_HEIGHT", static_cast<DWORD>(DDSD_HEIGHT), 0x2u},
      {"DDSD_WIDTH", static_cast<DWORD>(DDSD_WIDTH), 0x4u},
      {"DS_MODALFRAME", static_cast<DWORD>(DS_MODALFRAME), 0x80u},
      {"DS_SETFONT", static_cast<DWORD>(DS_SETFONT), 0x40u},
      {"ES_MULTILINE", static_cast<DWORD>(ES_MULTILINE), 0x4u},
      {"ES_UPPERCASE", static_cast<DWORD>(ES_UPPERCASE), 0x8u},
      {"ES_WANTRETURN", static_cast<DWORD>(ES_WANTRETURN), 0x1000u},
      {"IDCANCEL", static_cast<DWORD>(IDCANCEL), 0x2u},
      {"IDOK", static_cast<DWORD>(IDOK), 0x1u},
      {"IMAGE_BITMAP", static_cast<DWORD>(IMAGE_BITMAP), 0x0u},
      {"LR_CREATEDIBSECTION", static_cast<DWORD>(LR_CREATEDIBSECTION), 0x2000u},
      {"LR_LOADFROMFILE", static_cast<DWORD>(LR_LOADFROMFILE), 0x10u},
      {"PM_NOREMOVE", static_cast<DWORD>(PM_NOREMOVE), 0x0u},
      {"SND_ASYNC", static_cast<DWORD>(SND_ASYNC), 0x1u},
      {"SND_FILENAME", static_cast<DWORD>(SND_FILENAME), 0x20000u},
      {"SND_RESOURCE", static_cast<DWORD>(SND_RESOURCE), 0x40004u},
      {"SND_NOSTOP", static_cast<DWORD>(SND_NOSTOP), 0x10u},
      {"SRCCOPY", static_cast<DWORD>(SRCCOPY), 0xCC0020u},
      {"VK_ESCAPE", static_cast<DWORD>(VK_ESCAPE), 0x1Bu},
      {"WM_COMMAND", static_cast<DWORD>(WM_COMMAND), 0x111u},
      {"WM_DESTROY", static_cast<DWORD>(WM_DESTROY), 0x2u},
      {"WM_INITDIALOG", static_cast<DWORD>(WM_INITDIALOG), 0x110u},
      {"WM_KEYDOWN", static_cast<DWORD>(WM_KEYDOWN), 0x100u},
      {"WS_CAPTION", static_cast<DWORD>(WS_CAPTION), 0xC00000u},
      {"WS_EX_LEFT", static_cast<DWORD>(WS_EX_LEFT), 0x0u},
      {"WS_OVERLAPPEDWINDOW", static_cast<DWORD>(WS_OVERLAPPEDWINDOW), 0xCF0000u},
      {"WS_POPUP", static_cast<DWORD>(WS_POPUP), 0x80000000u},
      {"WS_SYSMENU", static_cast<DWORD>(WS_SYSMENU), 0x80000u},
  };
  for (const auto& n : names) EXPECT_EQ(n.value, n.documented) << n.name;
  // This index is negative and is compared as a signed number, which the DWORD column of the table
  // would not show.
  EXPECT_EQ(GWL_HINSTANCE, -6);
  // IDC_ARROW is a resource number in pointer form, so it needs a reinterpret_cast where the table
  // uses static_cast.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(IDC_ARROW), 32512u);
}

// Layouts the platform fixes, whatever the size of a pointer.
TEST(Declarations, Layouts) {
  // Four 32-bit LONGs make 16 bytes. A LONG declared as a 64-bit long would double this and break
  // each structure built from it.
  EXPECT_EQ(sizeof(RECT), 16u);
  EXPECT_EQ(sizeof(POINT), 8u);
  EXPECT_EQ(sizeof(RGBQUAD), 4u);
  EXPECT_EQ(sizeof(PALETTEENTRY), 4u);
  // Callers store this same size in biSize, by which the header's version is recognised.
  EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
  EXPECT_EQ(sizeof(DDCOLORKEY), 8u);
}

}  // namespace
