// The guards through which the display thread reaches the display's
// objects, with the display released by another thread: a device context
// handed out keeps the release waiting until it is given back, a guard handed
// in as a blit's source reaches the platform as the surface behind it, and
// after the release no call reaches a released object. Each test puts the
// display back as a process starts with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "display/DisplayAccess.h"
#include "display/FullScreenDisplay.h"
#include "display/GuardedDirectDraw.h"
#include "display/GuardedSurface.h"
#include "observe.h"

namespace {

namespace observe = standin::observe;
using observe::EventKind;

IDirectDrawSurface* NewSurface(IDirectDraw* directDraw, int width, int height) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  IDirectDrawSurface* surface = nullptr;
  return directDraw->CreateSurface(&desc, &surface, nullptr) == DD_OK ? surface : nullptr;
}

// The display's globals as the display thread finds them, of surfaces that
// stand for the primary surface and its back buffer.
class GuardedDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    observe::KeepZombies(true);
    observe::Start();
    ASSERT_EQ(DirectDrawCreate(nullptr, &g_directDraw, nullptr), DD_OK);
    g_directDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    g_primarySurface = NewSurface(g_directDraw, 16, 16);
    g_backBuffer = NewSurface(g_directDraw, 16, 16);
    ASSERT_NE(g_primarySurface, nullptr);
    ASSERT_NE(g_backBuffer, nullptr);
  }

  // ReleaseDisplay on a thread of its own, as Escape on the main thread.
  void StartRelease() {
    releaser_ = std::thread([this] {
      ReleaseDisplay();
      released_ = true;
    });
  }
  void TearDown() override {
    if (releaser_.joinable()) releaser_.join();
    observe::Stop();
    ReleaseDisplay();  // what a test left open; nothing once released
    g_backBuffer = nullptr;
    display_access::Reset();
    observe::KeepZombies(false);
  }

  std::thread releaser_;
  std::atomic<bool> released_{false};
};

TEST_F(GuardedDisplay, ADeviceContextKeepsTheReleaseWaitingUntilItIsGivenBack) {
  GuardedSurface back(&g_backBuffer);
  HDC dc = nullptr;
  ASSERT_EQ(back.GetDC(&dc), DD_OK);
  StartRelease();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(released_) << "released while a device context of the display was out";
  EXPECT_TRUE(SetPixel(dc, 1, 1, RGB(10, 20, 30)) != CLR_INVALID) << "the surface is still there";
  EXPECT_EQ(back.ReleaseDC(dc), DD_OK);
  releaser_.join();
  EXPECT_TRUE(released_);
  EXPECT_EQ(back.GetDC(&dc), DDERR_SURFACELOST) << "none after the release";
  EXPECT_TRUE(observe::EventsOf(EventKind::kZombieCall).empty());
}

TEST_F(GuardedDisplay, ALockKeepsTheReleaseWaitingUntilUnlocked) {
  GuardedSurface back(&g_backBuffer);
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  ASSERT_EQ(back.Lock(nullptr, &desc, 0, nullptr), DD_OK);
  StartRelease();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(released_) << "released while the surface's memory was locked";
  static_cast<uint8_t*>(desc.lpSurface)[0] = 0x5A;
  EXPECT_EQ(back.Unlock(nullptr), DD_OK);
  releaser_.join();
  EXPECT_TRUE(released_);
  EXPECT_EQ(back.Lock(nullptr, &desc, 0, nullptr), DDERR_SURFACELOST);
  EXPECT_TRUE(observe::EventsOf(EventKind::kZombieCall).empty());
}

TEST_F(GuardedDisplay, SurfacesItMakesAreGuardedAndBlitAsThemselves) {
  GuardedDirectDraw directDraw(&g_directDraw);
  GuardedSurface primary(&g_primarySurface);
  IDirectDrawSurface* sheet = NewSurface(&directDraw, 8, 8);
  ASSERT_NE(sheet, nullptr);
  RECT glyph{0, 0, 4, 4};
  EXPECT_EQ(primary.BltFast(2, 2, sheet, &glyph, DDBLTFAST_NOCOLORKEY), DD_OK);
  std::vector<observe::Event> blits = observe::EventsOf(EventKind::kBlit);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].target, g_primarySurface);
  EXPECT_NE(blits[0].source, static_cast<const void*>(sheet))
      << "the platform's surface, not the guard";
  EXPECT_EQ(blits[0].result, DD_OK);

  StartRelease();
  releaser_.join();
  EXPECT_EQ(primary.BltFast(2, 2, sheet, &glyph, DDBLTFAST_NOCOLORKEY), DDERR_SURFACELOST);
  EXPECT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(NewSurface(&directDraw, 8, 8), nullptr);
  EXPECT_EQ(observe::EventsOf(EventKind::kBlit).size(), 1u) << "no blit after the release";
  EXPECT_TRUE(observe::EventsOf(EventKind::kZombieCall).empty());
}

}  // namespace
