// What the stand-in's DirectDraw reports to the observation interface: each
// BltFast with its arguments and result, the releases, and calls on released
// objects kept as zombies; and the desktop mode tests choose.
#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../platform/ddraw_test_support.h"
#include "observe.h"

namespace {

namespace observe = standin::observe;
using ddraw_test::EmptyDesc;
using ddraw_test::OffscreenDesc;
using observe::Event;
using observe::EventKind;

// Each test gets a DirectDraw object of its own with recording already on, drives it through the
// ordinary interface and then reads the recorded events back to compare them with the calls it
// made. Released objects stay as zombies for the whole test, so calling through a released pointer
// is allowed here and is itself recorded.
class StandinObserveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observe::KeepZombies(true);
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    // Recording starts only after the object is set up, so a test's events begin with its own
    // calls.
    observe::Start();
  }
  void TearDown() override {
    // Recording ends before the fixture's own release, and zombies are switched off only after it.
    // The zero mode then undoes a desktop that a test chose, so that it does not carry over to the
    // next one.
    observe::Stop();
    if (dd_) dd_->Release();
    observe::KeepZombies(false);
    observe::SetDesktopMode(0, 0, 0);
  }
  // The caller owns the one reference it gets back. The check is an EXPECT because gtest's ASSERT
  // macros cannot be used in a function that returns a value.
  IDirectDrawSurface* Make(int width, int height) {
    DDSURFACEDESC desc = OffscreenDesc(width, height, 32);
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
  }
  // Picks out the zombie calls made on one object, by its address, in the order in which they were
  // recorded.
  static std::vector<std::string> ZombieMethods(const void* object) {
    std::vector<std::string> out;
    for (const Event& e : observe::EventsOf(EventKind::kZombieCall))
      if (e.object == object) out.push_back(e.method);
    return out;
  }

  // Owned by the fixture. A test that releases it must set it to null, or TearDown releases it a
  // second time.
  IDirectDraw* dd_ = nullptr;
};

TEST_F(StandinObserveTest, EveryBltFastIsRecordedWithItsResult) {
  IDirectDrawSurface* sheet = Make(8, 4);
  IDirectDrawSurface* target = Make(16, 16);
  // Right and bottom are exclusive: this is 3 by 3 pixels, inside the 8 by 4 sheet, and at 3, 7 it
  // ends at 6, 10 in the 16 by 16 target.
  RECT glyph{2, 1, 5, 4};
  EXPECT_EQ(target->BltFast(3, 7, sheet, &glyph, DDBLTFAST_SRCCOLORKEY), DD_OK);
  // BltFast takes its position unsigned, so -2 is passed as 0xFFFFFFFE. The call is refused but
  // must still leave an event.
  EXPECT_EQ(target->BltFast(static_cast<DWORD>(-2), 0, sheet, nullptr, DDBLTFAST_WAIT),
            DDERR_INVALIDRECT);

  std::vector<Event> blits = observe::EventsOf(EventKind::kBlit);
  // Stops the test here if the count is off, since the lines below index both events.
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].target, target);
  EXPECT_EQ(blits[0].source, sheet);
  EXPECT_EQ(blits[0].x, 3);
  EXPECT_EQ(blits[0].y, 7);
  EXPECT_EQ(blits[0].sourceRect.left, 2);
  EXPECT_EQ(blits[0].sourceRect.top, 1);
  EXPECT_EQ(blits[0].sourceRect.right, 5);
  EXPECT_EQ(blits[0].sourceRect.bottom, 4);
  EXPECT_EQ(blits[0].flags, static_cast<DWORD>(DDBLTFAST_SRCCOLORKEY));
  EXPECT_EQ(blits[0].result, DD_OK);
  EXPECT_EQ(blits[0].threadId, GetCurrentThreadId());
  // A null source rectangle is recorded as the whole source; a negative
  // position as the signed number it was.
  EXPECT_EQ(blits[1].x, -2);
  EXPECT_EQ(blits[1].sourceRect.right, 8);
  EXPECT_EQ(blits[1].sourceRect.bottom, 4);
  EXPECT_EQ(blits[1].result, DDERR_INVALIDRECT);
  EXPECT_LT(blits[0].sequence, blits[1].sequence);
  sheet->Release();
  target->Release();
}

TEST_F(StandinObserveTest, ReleasedSurfacesAreZombies) {
  IDirectDrawSurface* surface = Make(4, 4);
  IDirectDrawSurface* other = Make(4, 4);
  // Creation gave the first reference, so the counts go 2, 1, 0, and only the step to 0 may record
  // a release.
  EXPECT_EQ(surface->AddRef(), 2u);
  EXPECT_EQ(surface->Release(), 1u);
  EXPECT_TRUE(observe::EventsOf(EventKind::kSurfaceRelease).empty()) << "a reference is left";
  EXPECT_EQ(surface->Release(), 0u);
  std::vector<Event> releases = observe::EventsOf(EventKind::kSurfaceRelease);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].object, surface);

  // Every call on the zombie is logged and fails without touching anything.
  DDSURFACEDESC desc = EmptyDesc();
  EXPECT_EQ(surface->Lock(nullptr, &desc, 0, nullptr), DDERR_INVALIDOBJECT);
  EXPECT_EQ(desc.lpSurface, nullptr);
  EXPECT_EQ(surface->BltFast(0, 0, other, nullptr, 0), DDERR_INVALIDOBJECT);
  HDC dc = nullptr;
  EXPECT_EQ(surface->GetDC(&dc), DDERR_INVALIDOBJECT);
  EXPECT_EQ(dc, nullptr);
  EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, 0, nullptr), DDERR_INVALIDOBJECT);
  // AddRef does not revive a zombie: it answers 0, and the Release after it answers 0 too instead
  // of counting down.
  EXPECT_EQ(surface->AddRef(), 0u);
  EXPECT_EQ(surface->Release(), 0u);
  // The Release that brought the count to 0 is not in the list, because the surface was still
  // alive when it was called.
  EXPECT_EQ(ZombieMethods(surface),
            (std::vector<std::string>{"Lock", "BltFast", "GetDC", "Blt", "AddRef", "Release"}));
  EXPECT_TRUE(observe::EventsOf(EventKind::kBlit).empty()) << "a zombie blits nothing";
  EXPECT_EQ(observe::EventsOf(EventKind::kSurfaceRelease).size(), 1u) << "released once";

  // As a source it is refused too, and the target's blit recorded.
  EXPECT_EQ(other->BltFast(0, 0, surface, nullptr, 0), DDERR_INVALIDOBJECT);
  // This call was made on the live surface, so it is a blit with a failing result, whereas the
  // earlier one on the zombie left only a zombie call.
  ASSERT_EQ(observe::EventsOf(EventKind::kBlit).size(), 1u);
  EXPECT_EQ(observe::EventsOf(EventKind::kBlit)[0].result, DDERR_INVALIDOBJECT);
  other->Release();
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(StandinObserveTest, TheDirectDrawObjectTakesItsSurfacesAlong) {
  // The window is 320 by 200 and the surface description below names no size, so the 800, 600 and
  // 16 read back from the back buffer can only come from here.
  observe::SetDesktopMode(800, 600, 16);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = "StandinObserveTest";
  // The result goes unchecked because a missing class shows up in the next step, where the window
  // would be null.
  RegisterClassExA(&windowClass);
  HWND window = CreateWindowExA(0, "StandinObserveTest", "", WS_POPUP, 0, 0, 320, 200, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  DDSURFACEDESC desc = EmptyDesc();
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  desc.dwBackBufferCount = 1;
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* back = nullptr;
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
  desc = EmptyDesc();
  ASSERT_EQ(back->GetSurfaceDesc(&desc), DD_OK);
  EXPECT_EQ(desc.dwWidth, 800u) << "the desktop the test chose";
  EXPECT_EQ(desc.dwHeight, 600u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
  IDirectDrawSurface* sheet = Make(4, 4);

  // The test has released none of the three surfaces, so their release events must come from this
  // one call.
  EXPECT_EQ(dd_->Release(), 0u);
  // The pointer is kept for the zombie calls below, while the member is cleared so that TearDown
  // leaves the object alone.
  IDirectDraw* released = dd_;
  dd_ = nullptr;
  std::vector<Event> events = observe::Events();
  std::vector<const void*> order;
  for (const Event& e : events)
    if (e.kind == EventKind::kSurfaceRelease || e.kind == EventKind::kDirectDrawRelease)
      order.push_back(e.object);
  EXPECT_EQ(order, (std::vector<const void*>{primary, back, sheet, released}))
      << "the chain (its back buffer with it), the sheet, then the object";

  // What the display thread might still try after the release.
  EXPECT_EQ(back->BltFast(0, 0, sheet, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_INVALIDOBJECT);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_INVALIDOBJECT);
  EXPECT_EQ(sheet->SetColorKey(DDCKEY_SRCBLT, nullptr), DDERR_INVALIDOBJECT);
  EXPECT_EQ(released->GetDisplayMode(&desc), DDERR_INVALIDOBJECT);
  EXPECT_EQ(released->Release(), 0u);
  EXPECT_EQ(ZombieMethods(back), std::vector<std::string>{"BltFast"});
  EXPECT_EQ(ZombieMethods(primary), std::vector<std::string>{"Flip"});
  // The sheet was also the source of the refused BltFast, but that call is listed under the back
  // buffer only, the object it was made on.
  EXPECT_EQ(ZombieMethods(sheet), std::vector<std::string>{"SetColorKey"});
  EXPECT_EQ(ZombieMethods(released), (std::vector<std::string>{"GetDisplayMode", "Release"}));
  EXPECT_TRUE(observe::EventsOf(EventKind::kBlit).empty());
  DestroyWindow(window);
}

}  // namespace
