// Exclusive full screen on the stand-in: taken from another thread while the
// window's own thread waits for messages, presented within a frame without
// the owner doing anything, given back, and never a wait without an end when
// the window or its thread goes away.
#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "ddraw/exclusive_mode.h"
#include "desktop/desktop.h"
#include "testing/observe.h"
#include "observe.h"

namespace {

using standin::observe::CaptureWindow;

// Waits until `done` holds, ten seconds at most, so that a broken stand-in
// fails the test instead of hanging it.
bool Await(const std::function<bool()>& done) {
  for (int i = 0; i < 10000; ++i) {
    if (done()) return true;
    Sleep(1);
  }
  return false;
}

LRESULT CALLBACK QuitOnDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND NewWindow() {
  static const bool registered = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = QuitOnDestroy;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(104);
    windowClass.lpszClassName = "QuorbelFullScreen";
    return RegisterClassExA(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExA(0, "QuorbelFullScreen", "Full screen", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// Fills all of `surface` with the pixel value of its red, green or blue.
void Fill(IDirectDrawSurface* surface, char channel) {
  DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  ASSERT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  ASSERT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
  DWORD value = channel == 'r'   ? desc.ddpfPixelFormat.dwRBitMask
                : channel == 'g' ? desc.ddpfPixelFormat.dwGBitMask
                                 : desc.ddpfPixelFormat.dwBBitMask;
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    for (DWORD x = 0; x < desc.dwWidth; ++x) row[x] = value;
  }
  surface->Unlock(nullptr);
}

bool CentreIs(HWND hwnd, uint32_t rgb) {
  auto picture = CaptureWindow(hwnd);
  return picture.width > 0 && picture.At(picture.width / 2, picture.height / 2) == rgb;
}

bool RectIs(HWND hwnd, RECT expected) {
  RECT rect;
  GetWindowRect(hwnd, &rect);
  return rect.left == expected.left && rect.top == expected.top && rect.right == expected.right &&
         rect.bottom == expected.bottom;
}

TEST(StandinFullScreen, TakenFromAnotherThreadShownWithinAFrameAndGivenBack) {
  standin::observe::SetDesktopMode(800, 600, 32);
  HWND hwnd = NewWindow();
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  struct {
    HRESULT level = E_FAIL;
    bool covers = false, topmost = false, drawnShown = false, flippedShown = false;
    bool restored = false;
  } seen;
  // The display thread does what the program's does; this thread sits in
  // its message loop and does nothing else meanwhile.
  std::thread display([&] {
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    seen.level = dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    seen.covers = RectIs(hwnd, RECT{0, 0, 800, 600});
    seen.topmost = GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* back = nullptr;
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    if (dd->CreateSurface(&desc, &primary, nullptr) == DD_OK &&
        primary->GetAttachedSurface(&caps, &back) == DD_OK) {
      Fill(primary, 'r');
      seen.drawnShown = Await([&] { return CentreIs(hwnd, 0xFF0000); });
      Fill(back, 'b');
      primary->Flip(nullptr, DDFLIP_WAIT);
      seen.flippedShown = Await([&] { return CentreIs(hwnd, 0x0000FF); });
      primary->Release();
    }
    dd->Release();
    seen.restored = Await([&] { return RectIs(hwnd, RECT{0, 0, 320, 200}); });
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  display.join();
  standin::observe::SetDesktopMode(0, 0, 0);
  EXPECT_EQ(seen.level, DD_OK) << std::hex << seen.level;
  EXPECT_TRUE(seen.covers) << "the window covers the desktop";
  EXPECT_TRUE(seen.topmost);
  EXPECT_TRUE(seen.drawnShown) << "a change of the primary surface reaches the window";
  EXPECT_TRUE(seen.flippedShown) << "the back buffer's picture after the flip";
  EXPECT_TRUE(seen.restored) << "the window back as it was";
}

// A thread owning a window that does not run its message loop until told
// what to do: destroy the window, end, or leave its loop first.
class StuckOwner {
 public:
  enum class Then { kDestroyWindow, kEnd };
  explicit StuckOwner(Then then) : then_(then) {
    thread_ = std::thread([this] {
      hwnd_ = NewWindow();
      ready_ = true;
      // Until somebody waits for this thread: then let them down.
      Await([] { return standin::observe::HasPendingSentWork(); });
      if (then_ == Then::kDestroyWindow) DestroyWindow(hwnd_);
    });
    Await([this] { return ready_.load(); });
  }
  ~StuckOwner() { thread_.join(); }
  HWND hwnd() const { return hwnd_; }

 private:
  Then then_;
  std::thread thread_;
  std::atomic<bool> ready_{false};
  std::atomic<HWND> hwnd_{nullptr};
};

TEST(StandinFullScreen, WaitEndsWithAnErrorWhenTheWindowOrItsThreadGoes) {
  for (auto then : {StuckOwner::Then::kDestroyWindow, StuckOwner::Then::kEnd}) {
    HRESULT result = DD_OK;
    {
      StuckOwner owner(then);
      ASSERT_NE(owner.hwnd(), nullptr);
      result = standin::ddraw::EnterExclusiveMode(owner.hwnd());
    }
    EXPECT_EQ(result, DDERR_GENERIC) << std::hex << result;
  }
}

TEST(StandinFullScreen, ThreadThatLeftItsLoopIsWaitedForNoMore) {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<bool> left{false}, done{false};
  std::thread owner([&] {
    hwnd = NewWindow();
    PostQuitMessage(0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    left = true;
    Await([&] { return done.load(); });
    DestroyWindow(hwnd);
  });
  ASSERT_TRUE(Await([&] { return left.load(); }));
  EXPECT_EQ(standin::ddraw::EnterExclusiveMode(hwnd), DDERR_GENERIC);
  done = true;
  owner.join();
  EXPECT_EQ(standin::ddraw::EnterExclusiveMode(hwnd), DDERR_INVALIDPARAMS) << "no window";
}

TEST(StandinFullScreen, GivingBackFromAnotherThreadDoesNotWaitForTheOwner) {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<bool> given{false};
  RECT during{}, after{};
  std::thread owner([&] {
    hwnd = NewWindow();
    EXPECT_EQ(standin::ddraw::EnterExclusiveMode(hwnd), DD_OK);
    // Busy elsewhere while another thread gives the screen back.
    Await([&] { return given.load(); });
    GetWindowRect(hwnd, &during);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // now the loop runs it
    GetWindowRect(hwnd, &after);
    DestroyWindow(hwnd);
  });
  ASSERT_TRUE(
      Await([&] { return hwnd.load() && (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST); }));
  standin::ddraw::LeaveExclusiveMode(hwnd);
  given = true;
  owner.join();
  auto desktop = standin::desktop::CurrentDesktopMode();
  EXPECT_EQ(during.right, desktop.width) << "still full screen until the owner's loop runs";
  EXPECT_EQ(after.right, 320);
  EXPECT_EQ(after.bottom, 200);
}

}  // namespace
