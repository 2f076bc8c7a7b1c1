// The program as WinMain sets it up, without the dialog: the main window of
// class "Quorbel" with MainWndProc, the real assets in a scratch working
// directory, the display thread, and a message loop the test pumps.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/Shell.h"
#include "app/resource.h"
#include "demo/DisplayThread.h"
#include "display/DisplayAccess.h"
#include "display/FullScreenDisplay.h"
#include "observe.h"
#include "test_files.h"

namespace testing_support {

namespace observe = standin::observe;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(savedText_, g_displayText, sizeof savedText_);
    for (const char* asset : {"BaseFont.bmp", "BaseFont.txt", "TWSND.wav", "TWENTERSND.wav"})
      std::filesystem::copy_file(std::filesystem::path(QUORBEL_ASSETS_DIR) / asset, asset);
    observe::SetDesktopMode(1024, 768, 32);
    observe::UseVirtualClock(true);
    observe::KeepZombies(true);

    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAINMENU);
    windowClass.lpszClassName = "Quorbel";
    RegisterClassExA(&windowClass);
    g_mainWindow = CreateWindowExA(0, "Quorbel", "Quorbel", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                                   nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(g_mainWindow, nullptr);
    ShowWindow(g_mainWindow, SW_SHOW);
    UpdateWindow(g_mainWindow);
    observe::Start();
  }

  // Puts back what the program's start changed, so that the next test
  // starts as a process does: no display, access to it granted, no main
  // window or its class, the default text, and the observation off.
  void TearDown() override {
    observe::SetEventHook(nullptr);
    if (thread_) {
      WaitForSingleObject(thread_, 10000);
      CloseHandle(thread_);
    }
    observe::Stop();
    // The window's end stops the use of the display and asks to quit.
    if (g_mainWindow && IsWindow(g_mainWindow)) DestroyWindow(g_mainWindow);
    g_mainWindow = nullptr;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA("Quorbel", GetModuleHandleA(nullptr));
    // A display left open (the window closed without Escape) is given up
    // here; the program leaves it to the end of its process.
    ReleaseDisplay();
    g_backBuffer = nullptr;
    display_access::Reset();
    std::memcpy(g_displayText, savedText_, sizeof savedText_);
    observe::KeepZombies(false);
    observe::UseVirtualClock(false);
    observe::SetDesktopMode(0, 0, 0);
  }

  void StartDisplayThread() {
    thread_ = CreateThread(nullptr, 0, DisplayThread, nullptr, 0, &displayThreadId_);
    ASSERT_NE(thread_, nullptr);
  }

  bool DisplayThreadEnded() const { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }

  // Runs the main thread's message loop until `done` or the quit message;
  // returns whether the quit message came, with its code in `quitCode`.
  bool Pump(const std::function<bool()>& done, int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          quitCode_ = static_cast<int>(message.wParam);
          return true;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
      if (done && done()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the message loop did not finish in time";
    return false;
  }

  // The events the display thread caused, and the releases.
  std::vector<observe::Event> DisplayEvents(observe::EventKind kind) const {
    std::vector<observe::Event> out;
    for (const observe::Event& e : observe::EventsOf(kind))
      if (e.threadId == displayThreadId_) out.push_back(e);
    return out;
  }

  void PressEscape() { PostMessageA(g_mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x00010001); }

  // Nothing touched a released object, and no blit came after the release
  // of the display began.
  void ExpectNothingAfterTheRelease() {
    std::vector<observe::Event> events = observe::Events();
    uint64_t released = UINT64_MAX;
    for (const observe::Event& e : events)
      if (e.kind == observe::EventKind::kDirectDrawRelease && released == UINT64_MAX)
        released = e.sequence;
    for (const observe::Event& e : events) {
      EXPECT_NE(e.kind, observe::EventKind::kZombieCall)
          << "call of " << e.method << " on a released object";
      if (e.kind == observe::EventKind::kBlit)
        EXPECT_LT(e.sequence, released) << "blit after the release";
    }
  }

  ScratchDirectory dir_;
  HANDLE thread_ = nullptr;
  DWORD displayThreadId_ = 0;
  int quitCode_ = -1;
  char savedText_[kDisplayTextSize];
};

}  // namespace testing_support
