// DirectDraw objects and off-screen surfaces: creation in each pixel format
// and what they report, locks, device contexts, colour keys, reference
// counts and the failures the program can meet.
#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "ddraw_test_support.h"
#include "gdi_test_support.h"

namespace {

using ddraw_test::DirectDrawTest;
using ddraw_test::EmptyDesc;
using ddraw_test::OffscreenDesc;
using ddraw_test::ReadPixel;
using ddraw_test::WritePixel;

// The fields a surface description must mark as filled in, both from GetSurfaceDesc and from Lock.
// Tests mask with it, so further flags are allowed.
constexpr DWORD kDescribed = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;

// The expected pixel format for one depth. The masks are 0 at 8 bits, where a pixel is a palette
// index and has no channels.
struct FormatCase {
  int bits;
  DWORD flags, red, green, blue;
};
const FormatCase kFormats[] = {
    {8, DDPF_RGB | DDPF_PALETTEINDEXED8, 0, 0, 0},
    {16, DDPF_RGB, 0xF800, 0x07E0, 0x001F},
    {24, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
    {32, DDPF_RGB, 0xFF0000, 0x00FF00, 0x0000FF},
};

// Compares the flags exactly, not as a subset, so an additional flag such as one for alpha fails.
// The depth goes into the messages because the callers loop over several formats.
void ExpectFormat(const DDPIXELFORMAT& pf, const FormatCase& c) {
  EXPECT_EQ(pf.dwSize, sizeof(DDPIXELFORMAT)) << c.bits;
  EXPECT_EQ(pf.dwFlags, c.flags) << c.bits << ": " << std::hex << pf.dwFlags;
  EXPECT_EQ(pf.dwRGBBitCount, static_cast<DWORD>(c.bits));
  EXPECT_EQ(pf.dwRBitMask, c.red) << c.bits << ": " << std::hex << pf.dwRBitMask;
  EXPECT_EQ(pf.dwGBitMask, c.green) << c.bits << ": " << std::hex << pf.dwGBitMask;
  EXPECT_EQ(pf.dwBBitMask, c.blue) << c.bits << ": " << std::hex << pf.dwBBitMask;
}

TEST_F(DirectDrawTest, OffscreenSurfacesDescribeTheirFormat) {
  for (const FormatCase& c : kFormats) {
    IDirectDrawSurface* surface = Create(5, 3, c.bits);
    ASSERT_NE(surface, nullptr) << c.bits;
    DDSURFACEDESC desc = EmptyDesc();
    HRESULT hr = surface->GetSurfaceDesc(&desc);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
    EXPECT_EQ(desc.dwFlags & kDescribed, kDescribed) << c.bits << ": " << std::hex << desc.dwFlags;
    EXPECT_EQ(desc.dwWidth, 5u);
    EXPECT_EQ(desc.dwHeight, 3u);
    // Five pixels take 5, 10, 15 and 20 bytes at the four depths. With rows padded to a multiple
    // of 4, the smallest pitches that pass are 8, 12, 16 and 20.
    EXPECT_GE(desc.lPitch, 5 * c.bits / 8) << c.bits;
    EXPECT_EQ(desc.lPitch % 4, 0) << c.bits << ": pitch " << desc.lPitch;
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN) << std::hex << desc.ddsCaps.dwCaps;
    // The address of the pixels is given only by Lock; a plain description leaves it null.
    EXPECT_EQ(desc.lpSurface, nullptr);
    ExpectFormat(desc.ddpfPixelFormat, c);

    DDPIXELFORMAT pf;
    std::memset(&pf, 0, sizeof pf);
    // The size has to be filled in before the call, as with the larger description structure.
    pf.dwSize = sizeof pf;
    EXPECT_EQ(surface->GetPixelFormat(&pf), DD_OK);
    ExpectFormat(pf, c);
    DDSCAPS caps{};
    EXPECT_EQ(surface->GetCaps(&caps), DD_OK);
    // Both ways of asking must agree on the whole set of capabilities, including bits this test
    // does not name.
    EXPECT_EQ(caps.dwCaps, desc.ddsCaps.dwCaps);
    EXPECT_EQ(surface->Release(), 0u);
  }
}

TEST_F(DirectDrawTest, SurfacesWithoutAFormatTakeTheDisplays) {
  DDSURFACEDESC mode = EmptyDesc();
  HRESULT hr = dd_->GetDisplayMode(&mode);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  // A depth of 0 makes OffscreenDesc leave out the pixel format altogether.
  IDirectDrawSurface* surface = Create(4, 4, 0);
  ASSERT_NE(surface, nullptr);
  DDSURFACEDESC desc = EmptyDesc();
  ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, mode.ddpfPixelFormat.dwRGBBitCount);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, mode.ddpfPixelFormat.dwRBitMask);
  EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, mode.ddpfPixelFormat.dwFlags);
  surface->Release();
}

TEST_F(DirectDrawTest, DisplayModeIsTheDesktopsAndPrimaryHasItsSize) {
  DDSURFACEDESC mode = EmptyDesc();
  HRESULT hr = dd_->GetDisplayMode(&mode);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  const DWORD wanted = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  EXPECT_EQ(mode.dwFlags & wanted, wanted) << std::hex << mode.dwFlags;
  EXPECT_GT(mode.dwWidth, 0u);
  EXPECT_GT(mode.dwHeight, 0u);
  const DWORD bits = mode.ddpfPixelFormat.dwRGBBitCount;
  // The display's depth is not known beforehand, so it is looked up in the table. A depth outside
  // the four would skip ExpectFormat, and `known` turns that into a failure.
  bool known = false;
  for (const FormatCase& c : kFormats) {
    if (static_cast<DWORD>(c.bits) != bits) continue;
    ExpectFormat(mode.ddpfPixelFormat, c);
    known = true;
  }
  EXPECT_TRUE(known) << bits << " bits per pixel";
  // The pitch may exceed the visible row: a 1024-pixel row at 32 bits needs at least 1024 * 32 / 8
  // = 4096 bytes.
  EXPECT_GE(mode.lPitch, static_cast<LONG>(mode.dwWidth * bits / 8));

  DDSURFACEDESC desc = EmptyDesc();
  // Only the capabilities are given, since a primary surface takes its size from the display.
  // Without back buffers it needs no exclusive mode.
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface* primary = nullptr;
  hr = dd_->CreateSurface(&desc, &primary, nullptr);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  // Reset because the structure still holds the creation request; what is checked next must come
  // from the surface.
  desc = EmptyDesc();
  ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, mode.dwWidth);
  EXPECT_EQ(desc.dwHeight, mode.dwHeight);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, bits);
  EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) << std::hex << desc.ddsCaps.dwCaps;

  // A primary surface without back buffers has nothing attached and cannot flip.
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  // The starting value is not a real surface. Only the result code is checked, and the pointer is
  // neither used nor released.
  IDirectDrawSurface* back = reinterpret_cast<IDirectDrawSurface*>(1);
  hr = primary->GetAttachedSurface(&caps, &back);
  EXPECT_EQ(hr, DDERR_NOTFOUND) << std::hex << hr;
  hr = primary->Flip(nullptr, DDFLIP_WAIT);
  EXPECT_EQ(hr, DDERR_NOTFLIPPABLE) << std::hex << hr;
  EXPECT_EQ(primary->Release(), 0u);

  // One byte short of the real size, to show that the size is compared and not ignored.
  mode.dwSize = sizeof mode - 1;
  hr = dd_->GetDisplayMode(&mode);
  EXPECT_EQ(hr, DDERR_INVALIDPARAMS) << std::hex << hr;
}

TEST_F(DirectDrawTest, CreateSurfaceFailures) {
  IDirectDrawSurface* surface = nullptr;
  // Most rows start as a valid description and are spoilt by one change below, so the error can be
  // put down to that change. The indices below depend on the order of the rows.
  struct {
    const char* what;
    DDSURFACEDESC desc;
    HRESULT expected;
  } cases[] = {
      {"dwSize one short", OffscreenDesc(4, 4, 32), DDERR_INVALIDPARAMS},
      {"no size", OffscreenDesc(4, 4, 32), DDERR_INVALIDPARAMS},
      {"width 0", OffscreenDesc(0, 4, 32), DDERR_INVALIDPARAMS},
      {"12 bits", OffscreenDesc(4, 4, 16), DDERR_INVALIDPIXELFORMAT},
      {"blue and red swapped", OffscreenDesc(4, 4, 32), DDERR_INVALIDPIXELFORMAT},
      {"flip chain without exclusive mode", EmptyDesc(), DDERR_NOEXCLUSIVEMODE},
  };
  cases[0].desc.dwSize -= 1;
  cases[1].desc.dwFlags &= ~(DDSD_WIDTH | DDSD_HEIGHT);
  // The 5-6-5 masks stay, so only the bit count is unknown.
  cases[3].desc.ddpfPixelFormat.dwRGBBitCount = 12;
  // The masks still cover 24 separate bits, but with red lowest. That layout is refused, not
  // converted.
  cases[4].desc.ddpfPixelFormat.dwRBitMask = 0x0000FF;
  cases[4].desc.ddpfPixelFormat.dwBBitMask = 0xFF0000;
  // The request is the one that makes a flip chain in exclusive mode. Here the fixture has set
  // DDSCL_NORMAL, which alone makes it fail.
  cases[5].desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  cases[5].desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  cases[5].desc.dwBackBufferCount = 1;
  for (auto& c : cases) {
    // The placeholder is not a surface, so Release is called only if the call succeeded and
    // replaced it.
    surface = reinterpret_cast<IDirectDrawSurface*>(1);
    HRESULT hr = dd_->CreateSurface(&c.desc, &surface, nullptr);
    EXPECT_EQ(hr, c.expected) << c.what << ": " << std::hex << hr;
    if (SUCCEEDED(hr)) surface->Release();
  }

  DDSURFACEDESC desc = OffscreenDesc(4, 4, 32);
  surface = nullptr;
  // The outer object only has to be non-null for this check; the description itself is valid,
  // which leaves aggregation as the cause of the error.
  HRESULT hr = dd_->CreateSurface(&desc, &surface, reinterpret_cast<IUnknown*>(dd_));
  EXPECT_EQ(hr, CLASS_E_NOAGGREGATION) << std::hex << hr;
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(dd_->CreateSurface(nullptr, &surface, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dd_->CreateSurface(&desc, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

// Uses no fixture, because DirectDrawTest sets a cooperative level in SetUp and this test needs an
// object that has none yet.
TEST(DirectDraw, NeedsACooperativeLevelBeforeSurfaces) {
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  DDSURFACEDESC desc = OffscreenDesc(4, 4, 32);
  IDirectDrawSurface* surface = nullptr;
  HRESULT hr = dd->CreateSurface(&desc, &surface, nullptr);
  EXPECT_EQ(hr, DDERR_NOCOOPERATIVELEVELSET) << std::hex << hr;
  EXPECT_EQ(surface, nullptr);

  // DDSCL_NORMAL comes last because it is the one level accepted without a window, and the surface
  // created after the loop depends on it. Flags of 0 name no level, and normal and exclusive
  // contradict each other.
  struct {
    DWORD flags;
    HRESULT expected;
  } levels[] = {
      {DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},  // needs a window
      {0, DDERR_INVALIDPARAMS},
      {DDSCL_NORMAL | DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
      {DDSCL_NORMAL, DD_OK},
  };
  for (auto& level : levels) {
    hr = dd->SetCooperativeLevel(nullptr, level.flags);
    EXPECT_EQ(hr, level.expected) << std::hex << level.flags << ": " << hr;
  }
  // The same description that was refused above now works, so the missing level was the only
  // obstacle.
  hr = dd->CreateSurface(&desc, &surface, nullptr);
  EXPECT_EQ(hr, DD_OK) << std::hex << hr;
  if (surface) surface->Release();
  EXPECT_EQ(dd->Release(), 0u);
}

TEST(DirectDraw, CreateRefusesAggregation) {
  // Starts non-null, so the null found afterwards shows that the failing call cleared it.
  IDirectDraw* dd = reinterpret_cast<IDirectDraw*>(1);
  IDirectDraw* outer = nullptr;
  // The address of `outer` serves merely as a non-null outer object.
  HRESULT hr = DirectDrawCreate(nullptr, &dd, reinterpret_cast<IUnknown*>(&outer));
  EXPECT_EQ(hr, CLASS_E_NOAGGREGATION) << std::hex << hr;
  EXPECT_EQ(dd, nullptr);
}

TEST_F(DirectDrawTest, ReferenceCounts) {
  // AddRef and Release return the new count, so each pair checks the count and puts it back.
  EXPECT_EQ(dd_->AddRef(), 2u);
  EXPECT_EQ(dd_->Release(), 1u);
  IDirectDrawSurface* surface = Create(2, 2, 32);
  ASSERT_NE(surface, nullptr);
  // Surfaces hold no reference of their DirectDraw object.
  EXPECT_EQ(dd_->AddRef(), 2u);
  EXPECT_EQ(dd_->Release(), 1u);
  EXPECT_EQ(surface->AddRef(), 2u);
  EXPECT_EQ(surface->Release(), 1u);
  // The last reference is given up here, so `surface` is not touched again.
  EXPECT_EQ(surface->Release(), 0u);
}

TEST_F(DirectDrawTest, LockDescribesAndPointsIntoThePixels) {
  IDirectDrawSurface* surface = Create(6, 4, 32);
  ASSERT_NE(surface, nullptr);
  // Kept past Unlock: its address and pitch are the base for the offset checked further down.
  DDSURFACEDESC whole = EmptyDesc();
  HRESULT hr = surface->Lock(nullptr, &whole, 0, nullptr);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  EXPECT_NE(whole.lpSurface, nullptr);
  EXPECT_EQ(whole.dwFlags & kDescribed, kDescribed) << std::hex << whole.dwFlags;
  EXPECT_EQ(whole.dwWidth, 6u);
  EXPECT_EQ(whole.dwHeight, 4u);
  EXPECT_EQ(whole.ddpfPixelFormat.dwRGBBitCount, 32u);
  // A second lock is refused even from the same caller. Without DDLOCK_WAIT the answer comes at
  // once.
  DDSURFACEDESC again = EmptyDesc();
  hr = surface->Lock(nullptr, &again, 0, nullptr);
  EXPECT_EQ(hr, DDERR_SURFACEBUSY) << std::hex << hr;
  EXPECT_EQ(surface->Unlock(nullptr), DD_OK);
  // One Unlock was enough, so the refused second Lock did not count as a lock.
  hr = surface->Unlock(nullptr);
  EXPECT_EQ(hr, DDERR_NOTLOCKED) << std::hex << hr;

  // Left 2, top 1, with right and bottom exclusive: a part 3 wide and 2 high.
  RECT rect{2, 1, 5, 3};
  DDSURFACEDESC part = EmptyDesc();
  hr = surface->Lock(&rect, &part, 0, nullptr);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  // The part's address is that of its top left pixel: one row down and two 4-byte pixels across.
  // With a pitch of 24 that is 24 + 8 = 32 bytes. The pixels must stay at the same address between
  // the two locks.
  EXPECT_EQ(static_cast<uint8_t*>(part.lpSurface) - static_cast<uint8_t*>(whole.lpSurface),
            1 * whole.lPitch + 2 * 4);
  surface->Unlock(nullptr);

  DDSURFACEDESC wrong = EmptyDesc();
  // A size that is too large is refused just like one that is too small.
  wrong.dwSize += 1;
  EXPECT_EQ(surface->Lock(nullptr, &wrong, 0, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->Lock(nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
  wrong.dwSize = 0;
  EXPECT_EQ(surface->GetSurfaceDesc(&wrong), DDERR_INVALIDPARAMS);
  EXPECT_EQ(surface->GetSurfaceDesc(nullptr), DDERR_INVALIDPARAMS);
  // Nothing has taken the surface's memory, so Restore has nothing to do and still succeeds.
  EXPECT_EQ(surface->Restore(), DD_OK);
  EXPECT_EQ(surface->IsLost(), DD_OK);
  surface->Release();
}

TEST_F(DirectDrawTest, DeviceContextIsOneAtATimeAndExcludesLocks) {
  IDirectDrawSurface* surface = Create(4, 4, 32);
  ASSERT_NE(surface, nullptr);
  HDC dc = nullptr;
  HRESULT hr = surface->GetDC(&dc);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  // The surface is drawn on through a memory DC, not a window's or the screen's.
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_MEMDC));
  // BLACKONWHITE is the default mode of a new DC, so a caller wanting another has to set it after
  // GetDC.
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  HDC second = nullptr;
  // The refusal differs from that of Lock: a second DC gives DDERR_DCALREADYCREATED, while a lock
  // or a blit gives DDERR_SURFACEBUSY.
  hr = surface->GetDC(&second);
  EXPECT_EQ(hr, DDERR_DCALREADYCREATED) << std::hex << hr;
  DDSURFACEDESC desc = EmptyDesc();
  hr = surface->Lock(nullptr, &desc, 0, nullptr);
  EXPECT_EQ(hr, DDERR_SURFACEBUSY) << std::hex << hr;
  hr = surface->BltFast(0, 0, surface, nullptr, 0);
  EXPECT_EQ(hr, DDERR_SURFACEBUSY) << std::hex << hr;
  EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
  // The first ReleaseDC ended the loan, so the same handle now counts as no DC of this surface.
  hr = surface->ReleaseDC(dc);
  EXPECT_EQ(hr, DDERR_NODC) << std::hex << hr;
  EXPECT_EQ(surface->GetDC(nullptr), DDERR_INVALIDPARAMS);
  surface->Release();
}

// The channel of an 8-bit value in `bits` bits, and back, as GDI converts.
uint32_t Narrow(uint32_t v8, int bits) { return v8 >> (8 - bits); }
// The top bits are repeated in the freed low bits, so that the full value widens to 255: 31 in 5
// bits gives 248 | 7. A red of 200 narrows to 25 and widens to 200 | 6 = 206. The shifts hold for
// 4 to 8 bits.
uint32_t Widen(uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

TEST_F(DirectDrawTest, SetPixelThroughTheDCStoresTheSurfacesPixelValue) {
  const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 0, 0),         RGB(200, 100, 50),
                              RGB(128, 128, 128), RGB(255, 0, 0),       RGB(1, 2, 3),
                              RGB(0, 0, 255),     RGB(0x7F, 0x81, 0x3C)};
  for (int bits : {16, 24, 32}) {
    IDirectDrawSurface* surface = Create(8, 1, bits);
    ASSERT_NE(surface, nullptr);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    // What GDI returns is kept while the DC is out; the stored pixels can be read only after
    // ReleaseDC, because ReadPixel locks the surface.
    COLORREF returned[8], read[8];
    for (int i = 0; i < 8; ++i) {
      returned[i] = SetPixel(dc, i, 0, colours[i]);
      read[i] = GetPixel(dc, i, 0);
    }
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    for (int i = 0; i < 8; ++i) {
      uint32_t r = GetRValue(colours[i]), g = GetGValue(colours[i]), b = GetBValue(colours[i]);
      uint32_t pixel;
      COLORREF shown;
      if (bits == 16) {
        // RGB(200, 100, 50) narrows to 25, 25 and 6, which pack to 0xC800 | 0x0320 | 0x0006 =
        // 0xCB26.
        pixel = Narrow(r, 5) << 11 | Narrow(g, 6) << 5 | Narrow(b, 5);
        shown = RGB(Widen(Narrow(r, 5), 5), Widen(Narrow(g, 6), 6), Widen(Narrow(b, 5), 5));
      } else {
        // A COLORREF has red in its low byte while the pixel has it above green and blue, so the
        // channels are put together anew. At 32 bits the top byte must be 0.
        pixel = r << 16 | g << 8 | b;
        shown = colours[i];
      }
      EXPECT_EQ(ReadPixel(surface, i, 0), pixel)
          << bits << " bits, colour " << std::hex << colours[i];
      EXPECT_EQ(returned[i], shown) << bits << " bits, colour " << std::hex << colours[i];
      EXPECT_EQ(read[i], shown) << bits << " bits, colour " << std::hex << colours[i];
    }
    surface->Release();
  }
}

// The platform's colours of 8-bit surfaces without a palette: twenty static
// colours around a cube of 8 reds, 8 greens and 4 blues.
COLORREF DefaultPaletteColour(int i) {
  // The first ten stand at indices 0 to 9 and the last ten at 246 to 255.
  static const COLORREF kStatic[20] = {
      RGB(0, 0, 0),          RGB(0x80, 0, 0),       RGB(0, 0x80, 0),       RGB(0x80, 0x80, 0),
      RGB(0, 0, 0x80),       RGB(0x80, 0, 0x80),    RGB(0, 0x80, 0x80),    RGB(0xC0, 0xC0, 0xC0),
      RGB(0xC0, 0xDC, 0xC0), RGB(0xA6, 0xCA, 0xF0), RGB(0xFF, 0xFB, 0xF0), RGB(0xA0, 0xA0, 0xA4),
      RGB(0x80, 0x80, 0x80), RGB(0xFF, 0, 0),       RGB(0, 0xFF, 0),       RGB(0xFF, 0xFF, 0),
      RGB(0, 0, 0xFF),       RGB(0xFF, 0, 0xFF),    RGB(0, 0xFF, 0xFF),    RGB(0xFF, 0xFF, 0xFF)};
  if (i < 10) return kStatic[i];
  // Index 246 gives entry 10 and index 255 gives entry 19, white.
  if (i >= 246) return kStatic[i - 236];
  // The low three bits are red, the next three green and the top two blue. Index 94 has 6, 3 and
  // 1, which gives (0xC0, 0x60, 0x40). The cube's blue stops at 0xC0.
  return RGB((i & 7) * 0x20, (i >> 3 & 7) * 0x20, (i >> 6) * 0x40);
}

TEST_F(DirectDrawTest, EightBitSurfacesUseThePlatformsDefaultColours) {
  IDirectDrawSurface* surface = Create(16, 16, 8);
  ASSERT_NE(surface, nullptr);
  // A 16 x 16 surface has one pixel for each index: 94, for example, lies at x 14, y 5. The
  // indices are written through Lock, before the DC is taken.
  for (int i = 0; i < 256; ++i) WritePixel(surface, i % 16, i / 16, static_cast<uint32_t>(i));
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(GetPixel(dc, i % 16, i / 16), DefaultPaletteColour(i)) << "index " << i;

  // SetPixel picks the nearest of those colours.
  struct {
    // RGB(128, 128, 128) is found twice, at 164 in the cube and at 248 among the static colours;
    // the lower index is expected. RGB(200, 100, 50) has no exact match and goes to 94, which is
    // (192, 96, 64).
    COLORREF colour;
    int index;
  } cases[] = {{RGB(255, 255, 255), 255}, {RGB(0, 0, 0), 0},         {RGB(255, 0, 0), 249},
               {RGB(200, 100, 50), 94},   {RGB(128, 128, 128), 164}, {RGB(3, 2, 1), 0}};
  for (auto& c : cases) {
    COLORREF returned = SetPixel(dc, 0, 0, c.colour);
    EXPECT_EQ(returned, DefaultPaletteColour(c.index)) << std::hex << c.colour;
    // The DC is handed back so that ReadPixel can lock the surface, then taken again for the next
    // case. The last one taken is released after the loop.
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(ReadPixel(surface, 0, 0), static_cast<uint32_t>(c.index)) << std::hex << c.colour;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  }
  surface->ReleaseDC(dc);
  surface->Release();
}

TEST_F(DirectDrawTest, StretchBltOntoTheSurfacesDC) {
  // A 24-bit 3 x 2 picture enlarged over 7 x 5 surfaces, as the backdrop is
  // stretched over the screen: each pixel takes the source pixel under its
  // centre, converted to the surface's format.
  gdi_test::SelectedDib picture(gdi_test::MakeInfo(3, -2, 24));
  ASSERT_TRUE(picture.ok());
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Three 3-byte pixels make 9 bytes, padded to a row of 12. The negative height makes the
      // picture top-down, so row 0 is the upper one.
      uint8_t* p = picture.bits() + 12 * y + 3 * x;
      // Blue and red vary with x and green with y, so the six source pixels all differ and a wrong
      // choice shows in the value.
      p[0] = static_cast<uint8_t>(0x30 + 0x40 * x);  // blue
      p[1] = static_cast<uint8_t>(0x20 + 0x80 * y);  // green
      p[2] = static_cast<uint8_t>(0xF0 - 0x20 * x);  // red
    }
  for (int bits : {16, 32}) {
    IDirectDrawSurface* surface = Create(7, 5, bits);
    ASSERT_NE(surface, nullptr);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_TRUE(StretchBlt(dc, 0, 0, 7, 5, picture.dc(), 0, 0, 3, 2, SRCCOPY));
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 7; ++i) {
        // The centre of column i lies at (2i + 1) * 3 / 14 in the source, which gives columns 0,
        // 0, 1, 1, 1, 2, 2. Subtracting 1 sends a centre exactly on a border to the earlier pixel:
        // row 2 falls on the border between the two source rows and takes row 0, so the rows are
        // 0, 0, 0, 1, 1.
        int sx = ((2 * i + 1) * 3 - 1) / 14, sy = ((2 * j + 1) * 2 - 1) / 10;
        const uint8_t* p = picture.bits() + 12 * sy + 3 * sx;
        // The bytes are stored blue first. At 16 bits the low bits are cut off, without rounding:
        // the first pixel, red 0xF0, green 0x20, blue 0x30, becomes 0xF000 | 0x0100 | 0x0006 =
        // 0xF106.
        uint32_t expected = bits == 32 ? uint32_t(p[2]) << 16 | p[1] << 8 | p[0]
                                       : uint32_t(p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3;
        EXPECT_EQ(ReadPixel(surface, i, j), expected) << bits << " bits at " << i << "," << j;
      }
    surface->Release();
  }
}

TEST_F(DirectDrawTest, ColourKeyIsOneValue) {
  IDirectDrawSurface* surface = Create(2, 2, 32);
  ASSERT_NE(surface, nullptr);
  DDCOLORKEY key{};
  // A new surface has no key, which is reported as an error and not as a key of 0.
  HRESULT hr = surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(hr, DDERR_NOCOLORKEY) << std::hex << hr;

  // The high end of a range is not kept: a key is one value.
  DDCOLORKEY range{0x000005, 0x000003};
  EXPECT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &range), DD_OK);
  ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 5u);
  EXPECT_EQ(key.dwColorSpaceHighValue, 5u);
  DDSURFACEDESC desc = EmptyDesc();
  ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
  // The description includes the key only while one is set, and this flag says so.
  EXPECT_TRUE(desc.dwFlags & DDSD_CKSRCBLT) << std::hex << desc.dwFlags;
  EXPECT_EQ(desc.ddckCKSrcBlt.dwColorSpaceLowValue, 5u);

  // Setting a key replaces the former one; it need not be removed first.
  DDCOLORKEY white{0xFFFFFF, 0xFFFFFF};
  EXPECT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, &white), DD_OK);
  ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  EXPECT_EQ(key.dwColorSpaceLowValue, 0xFFFFFFu);

  // A null key removes the key, and the surface then answers as it did when new.
  EXPECT_EQ(surface->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  hr = surface->GetColorKey(DDCKEY_SRCBLT, &key);
  EXPECT_EQ(hr, DDERR_NOCOLORKEY) << std::hex << hr;
  // Flags of 0 do not say which key is meant, so both calls refuse them even with a valid
  // structure.
  hr = surface->SetColorKey(0, &white);
  EXPECT_EQ(hr, DDERR_INVALIDPARAMS) << std::hex << hr;
  hr = surface->GetColorKey(0, &key);
  EXPECT_EQ(hr, DDERR_INVALIDPARAMS) << std::hex << hr;
  surface->Release();
}

}  // namespace
