// Module handles by name.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Kernel32Module, NullNameIsTheProgramsOwnModule) {
  HMODULE self = GetModuleHandleA(nullptr);
  EXPECT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), self);
  EXPECT_NE(GetModuleHandleA("kernel32.dll"), self);
  // By its file name too: this test program's.
  for (const char* name : {"platform_tests.exe", "PLATFORM_TESTS.EXE"})
    EXPECT_EQ(GetModuleHandleA(name), self) << name;
}

TEST(Kernel32Module, LoadedModuleIsFoundByItsNameInAnyCaseWithOrWithoutExtension) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  ASSERT_NE(kernel, nullptr) << "error " << GetLastError();
  for (const char* name : {"KERNEL32.DLL", "Kernel32", "KeRnEl32.dll"}) {
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA(name), kernel) << name << ": error " << GetLastError();
  }
}

TEST(Kernel32Module, ModuleNotLoadedIsNull) {
  for (const char* name : {"quorbel_no_such_module.dll", "quorbel_no_such_module", "kernel32.exe",
                           // A trailing dot asks for a module without an extension.
                           "kernel32."}) {
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND))
        << name << ": " << GetLastError();
  }
}

}  // namespace
