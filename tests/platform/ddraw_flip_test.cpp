// Exclusive full screen and the flip chain: a primary surface with one back
// buffer, what each reports, their references and what Flip does to them.
#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include "ddraw_test_support.h"

namespace {

using ddraw_test::EmptyDesc;
using ddraw_test::Fill;
using ddraw_test::OffscreenDesc;
using ddraw_test::ReadPixel;

// Messages get the default handling: the tests judge DirectDraw by its return values and pixels,
// not by what the window receives.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// One window for all the tests, made before any test makes a DirectDraw
// object: under Wine on a bare X server, a window taking exclusive mode after
// an earlier DirectDraw object came and went (or after another such window
// was destroyed) ends the process with an X error.
HWND g_window = nullptr;

// googletest runs this SetUp once, after main starts and before the first test, and it owns and
// deletes the registered object. The window is never destroyed here, so it outlives each test's
// DirectDraw object.
class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    WNDCLASSEXA windowClass{};
    // RegisterClassExA checks this size and fails if it is left at zero.
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DdrawFlipTest";
    RegisterClassExA(&windowClass);
    // WS_POPUP without WS_VISIBLE gives a borderless window that starts hidden, the state TearDown
    // returns it to.
    g_window = CreateWindowExA(0, "DdrawFlipTest", "flip", WS_POPUP, 0, 0, 320, 200, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  }
};
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

// Each test gets a new DirectDraw object but shares the one window. SetUp sets no cooperative
// level, so a test that wants a chain must call EnterExclusiveMode before CreateChain.
class FlipChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = g_window;
    ASSERT_NE(window_, nullptr);
    HRESULT hr = DirectDrawCreate(nullptr, &dd_, nullptr);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  }
  void TearDown() override {
    // The object goes first, because ending exclusive mode is what posts the messages pumped next.
    // dd_ is null when SetUp failed early or the test released the object itself.
    if (dd_) dd_->Release();
    PumpMessages();
    // Exclusive mode showed and activated the window: hidden again, as it
    // was made, so that it takes no other test's focus.
    ShowWindow(window_, SW_HIDE);
    // Hiding the window can post messages too, so the queue is emptied a second time.
    PumpMessages();
  }
  // What leaving full screen posted to the window is handled before the
  // next test.
  static void PumpMessages() {
    // With a null window the loop takes messages for any window of this thread. PeekMessageA
    // returns at once on an empty queue, so the loop ends instead of waiting.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  // A failed ASSERT leaves only this helper, not the test that called it. The test goes on and
  // then stops at its own check of the CreateChain result.
  void EnterExclusiveMode() {
    HRESULT hr = dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  }

  // The caller owns the one reference returned and reaches the back buffer through Attached. On
  // failure the test is marked failed and the pointer is normally still null, so callers check it.
  IDirectDrawSurface* CreateChain() {
    DDSURFACEDESC desc = EmptyDesc();
    // Width, height and pixel format are not flagged, so the chain takes them from the display.
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface* primary = nullptr;
    HRESULT hr = dd_->CreateSurface(&desc, &primary, nullptr);
    EXPECT_EQ(hr, DD_OK) << std::hex << hr;
    return primary;
  }

  // A surface returned here carries a reference that the caller must release. Passing another
  // `expected` lets a test ask for a surface that should not be found.
  static IDirectDrawSurface* Attached(IDirectDrawSurface* surface, DWORD caps,
                                      HRESULT expected = DD_OK) {
    DDSCAPS wanted{caps};
    IDirectDrawSurface* attached = nullptr;
    HRESULT hr = surface->GetAttachedSurface(&wanted, &attached);
    EXPECT_EQ(hr, expected) << std::hex << caps << ": " << hr;
    return attached;
  }

  HWND window_ = nullptr;
  IDirectDraw* dd_ = nullptr;
};

TEST_F(FlipChainTest, ExclusiveModeNeedsBothFlagsAndAWindow) {
  // The cases run in order on one object: the refused calls come first, then exclusive mode is
  // taken, taken again by the same window, and left through DDSCL_NORMAL.
  struct {
    HWND window;
    DWORD flags;
    HRESULT expected;
  } cases[] = {
      {window_, DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
      {window_, DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DD_OK},
      {window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DD_OK},  // again
      {window_, DDSCL_NORMAL, DD_OK},
  };
  for (auto& c : cases) {
    HRESULT hr = dd_->SetCooperativeLevel(c.window, c.flags);
    EXPECT_EQ(hr, c.expected) << std::hex << c.flags << ": " << hr;
  }
}

TEST_F(FlipChainTest, ChainHasTheDisplaysSizeAndFormat) {
  EnterExclusiveMode();
  DDSURFACEDESC mode = EmptyDesc();
  ASSERT_EQ(dd_->GetDisplayMode(&mode), DD_OK);
  IDirectDrawSurface* primary = CreateChain();
  ASSERT_NE(primary, nullptr);
  IDirectDrawSurface* back = Attached(primary, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);

  // The back buffer count is that of the surfaces behind each member: 1 for the primary, 0 for the
  // back buffer at the end of the chain.
  struct {
    IDirectDrawSurface* surface;
    DWORD caps;
    DWORD count;
  } members[] = {
      {primary, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 1},
      {back, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0}};
  for (auto& m : members) {
    DDSURFACEDESC desc = EmptyDesc();
    ASSERT_EQ(m.surface->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_TRUE(desc.dwFlags & DDSD_BACKBUFFERCOUNT) << std::hex << desc.dwFlags;
    EXPECT_EQ(desc.dwBackBufferCount, m.count);
    // Masking with the wanted bits lets a surface report further capabilities, such as where its
    // memory lies, without failing.
    EXPECT_EQ(desc.ddsCaps.dwCaps & m.caps, m.caps) << std::hex << desc.ddsCaps.dwCaps;
    EXPECT_EQ(desc.dwWidth, mode.dwWidth);
    EXPECT_EQ(desc.dwHeight, mode.dwHeight);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, mode.ddpfPixelFormat.dwRGBBitCount);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, mode.ddpfPixelFormat.dwRBitMask);
  }
  back->Release();
  EXPECT_EQ(primary->Release(), 0u);
}

TEST_F(FlipChainTest, AttachedSurfacesAndTheirReferences) {
  EnterExclusiveMode();
  IDirectDrawSurface* primary = CreateChain();
  ASSERT_NE(primary, nullptr);
  // The count of the back buffer is now 2: one reference held by the chain and one handed out
  // here. The AddRef below therefore returns 3.
  IDirectDrawSurface* back = Attached(primary, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);
  EXPECT_NE(back, primary);
  // GetAttachedSurface hands out a reference of its own.
  EXPECT_EQ(back->AddRef(), 3u);
  EXPECT_EQ(back->Release(), 2u);
  // The primary counts separately: the references taken on the back buffer have not changed its 1.
  EXPECT_EQ(primary->AddRef(), 2u);
  EXPECT_EQ(primary->Release(), 1u);

  // The search starts past the surface asked, so DDSCAPS_FLIP finds the back buffer although the
  // primary has that bit too. From the back buffer it comes round to the primary.
  IDirectDrawSurface* flip = Attached(primary, DDSCAPS_FLIP);
  EXPECT_EQ(flip, back);
  if (flip) flip->Release();
  IDirectDrawSurface* front = Attached(back, DDSCAPS_PRIMARYSURFACE);
  EXPECT_EQ(front, primary);
  if (front) front->Release();
  EXPECT_EQ(Attached(primary, DDSCAPS_OFFSCREENPLAIN, DDERR_NOTFOUND), nullptr);

  // Giving up the test's reference leaves the chain's own, so `back` stays alive until the primary
  // is released.
  EXPECT_EQ(back->Release(), 1u) << "the chain keeps the back buffer";
  EXPECT_EQ(primary->Release(), 0u) << "and it goes with the chain";
}

TEST_F(FlipChainTest, FlipSwapsTheBuffersPictures) {
  EnterExclusiveMode();
  IDirectDrawSurface* primary = CreateChain();
  ASSERT_NE(primary, nullptr);
  IDirectDrawSurface* back = Attached(primary, DDSCAPS_BACKBUFFER);
  ASSERT_NE(back, nullptr);
  // Two different fills make a swap visible. Both fit in 24 bits, so ReadPixel returns them whole
  // at 24 and 32 bits per pixel.
  Fill(primary, 0x111111);
  Fill(back, 0x222222);

  // A null target means the next buffer in the chain. The two interface pointers keep their roles
  // while the pictures behind them change places.
  HRESULT hr = primary->Flip(nullptr, DDFLIP_WAIT);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  EXPECT_EQ(ReadPixel(primary, 0, 0), 0x222222u) << "the primary shows what was drawn";
  EXPECT_EQ(ReadPixel(back, 0, 0), 0x111111u) << "the back buffer holds the former picture";
  // Naming the only back buffer does the same as null, so this second flip brings both pictures
  // back to where they began.
  hr = primary->Flip(back, DDFLIP_WAIT);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  EXPECT_EQ(ReadPixel(primary, 0, 0), 0x111111u);
  EXPECT_EQ(ReadPixel(back, 0, 0), 0x222222u);

  // Only the front flips, and not while a buffer's DC is out.
  hr = back->Flip(nullptr, DDFLIP_WAIT);
  EXPECT_EQ(hr, DDERR_NOTFLIPPABLE) << std::hex << hr;
  HDC dc = nullptr;
  // The DC is taken on the back buffer, yet it is the primary's Flip that is refused: a flip needs
  // both buffers free.
  ASSERT_EQ(back->GetDC(&dc), DD_OK);
  hr = primary->Flip(nullptr, DDFLIP_WAIT);
  EXPECT_EQ(hr, DDERR_SURFACEBUSY) << std::hex << hr;
  back->ReleaseDC(dc);

  // An off-screen surface belongs to no chain and has nothing to flip to, even in exclusive mode.
  DDSURFACEDESC desc = OffscreenDesc(4, 4, 0);
  IDirectDrawSurface* offscreen = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &offscreen, nullptr), DD_OK);
  hr = offscreen->Flip(nullptr, DDFLIP_WAIT);
  EXPECT_EQ(hr, DDERR_NOTFLIPPABLE) << std::hex << hr;
  offscreen->Release();
  back->Release();
  primary->Release();
}

TEST_F(FlipChainTest, WhiteOnThePrimaryIsTheFormatsWhite) {
  EnterExclusiveMode();
  IDirectDrawSurface* primary = CreateChain();
  ASSERT_NE(primary, nullptr);
  HDC dc = nullptr;
  ASSERT_EQ(primary->GetDC(&dc), DD_OK);
  // SetPixel returns the colour actually set, so this checks that white survives the conversion to
  // the display's format.
  EXPECT_EQ(SetPixel(dc, 3, 2, RGB(255, 255, 255)), RGB(255, 255, 255));
  // The DC must be given back before ReadPixel, because Lock is refused while a DC is out.
  ASSERT_EQ(primary->ReleaseDC(dc), DD_OK);
  DDSURFACEDESC desc = EmptyDesc();
  ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
  const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
  // White is index 255 of the default colours at 8 bits and all of 5-6-5 at 16. At 32 bits the top
  // byte stays 0, hence 0xFFFFFF there as well as at 24.
  const uint32_t white = bits == 8 ? 0xFF : bits == 16 ? 0xFFFF : 0xFFFFFF;
  EXPECT_EQ(ReadPixel(primary, 3, 2), white) << bits << " bits";
  primary->Release();
}

TEST_F(FlipChainTest, ReleasingTheDirectDrawObjectTakesItsSurfaces) {
  EnterExclusiveMode();
  IDirectDrawSurface* primary = CreateChain();
  ASSERT_NE(primary, nullptr);
  DDSURFACEDESC desc = OffscreenDesc(4, 4, 0);
  IDirectDrawSurface* offscreen = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &offscreen, nullptr), DD_OK);
  // The count reaches 0 although two surfaces are still held. They go with the object, so neither
  // pointer may be used or released from here on.
  EXPECT_EQ(dd_->Release(), 0u);
  // Cleared so that TearDown does not release the object a second time.
  dd_ = nullptr;
  // Exclusive mode ended with it: another object may take it.
  IDirectDraw* other = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
  HRESULT hr = other->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  EXPECT_EQ(hr, DD_OK) << std::hex << hr;
  EXPECT_EQ(other->Release(), 0u);
}

}  // namespace
