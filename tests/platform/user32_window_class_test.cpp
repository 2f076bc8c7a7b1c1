// Window classes: registration by name, duplicates, and windows of unknown
// classes.
#include <windows.h>

#include <gtest/gtest.h>

#include "user32_window_support.h"

namespace {

using window_test::Instance;

LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Fields not set here stay zero. The record holds the pointer `name`, not a copy of the text, so
// the string must outlive its use; the tests pass literals. UnregisterClassA has to be given the
// same Instance() to find the class.
WNDCLASSEXA ClassNamed(const char* name) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Plain;
  windowClass.hInstance = Instance();
  windowClass.lpszClassName = name;
  return windowClass;
}

TEST(User32WindowClass, RegistersANameOnceWhateverItsLetterCase) {
  WNDCLASSEXA first = ClassNamed("QuorbelOnce");
  ATOM atom = RegisterClassExA(&first);
  ASSERT_NE(atom, 0) << "error " << GetLastError();
  for (const char* again : {"QuorbelOnce", "QUORBELONCE", "quorbelonce"}) {
    WNDCLASSEXA duplicate = ClassNamed(again);
    // Cleared before the call and read straight after it, so that the code checked is this call's
    // and not one left by an earlier call or by the test macros.
    SetLastError(0);
    ATOM second = RegisterClassExA(&duplicate);
    DWORD error = GetLastError();
    EXPECT_EQ(second, 0) << again;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS)) << again << ": " << error;
  }
  // Removal ignores case too, and the registration after it proves that the name is free again.
  // The last call removes the class once more, so the test can be repeated in the same process.
  EXPECT_TRUE(UnregisterClassA("quorbelONCE", Instance())) << "error " << GetLastError();
  ATOM again = RegisterClassExA(&first);
  EXPECT_NE(again, 0) << "error " << GetLastError();
  UnregisterClassA("QuorbelOnce", Instance());
}

TEST(User32WindowClass, RefusesARecordOfAnotherSize) {
  WNDCLASSEXA windowClass = ClassNamed("QuorbelSized");
  // A size just 4 bytes short is refused like 0, so testing cbSize for nonzero would not be
  // enough.
  for (UINT size : {0u, static_cast<UINT>(sizeof windowClass - 4)}) {
    windowClass.cbSize = size;
    SetLastError(0);
    ATOM atom = RegisterClassExA(&windowClass);
    DWORD error = GetLastError();
    EXPECT_EQ(atom, 0) << "cbSize " << size;
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "cbSize " << size;
  }
}

TEST(User32WindowClass, MakesNoWindowOfAClassNeverRegistered) {
  SetLastError(0);
  HWND hwnd = CreateWindowExA(0, "QuorbelNoSuchClass", "x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                              nullptr, nullptr, Instance(), nullptr);
  DWORD error = GetLastError();
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST)) << error;
}

}  // namespace
