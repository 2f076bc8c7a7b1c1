// The program's own module handle.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Kernel32Module, NullNameIsTheProgramsOwnModule) {
  HMODULE self = GetModuleHandleA(nullptr);
  EXPECT_NE(self, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), self);
}

}  // namespace
