// WinMain's start-up when the program cannot run: without its window class
// it says why and ends with a non-zero code instead of waiting forever.
#include <gtest/gtest.h>

#include "app/Shell.h"

TEST(WinMain, WithoutItsWindowClassTheProgramEndsWithCodeOne) {
  // A class of that name is there already, so registering it fails.
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "Quorbel";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);

  ::testing::internal::CaptureStderr();
  int code = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  EXPECT_NE(said.find("window class not registered"), std::string::npos) << said;
  EXPECT_EQ(g_mainWindow, nullptr) << "nothing further was made";
  UnregisterClassA("Quorbel", GetModuleHandleA(nullptr));
}
