// Sleep and the tick count.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

TEST(Kernel32Sleep, SleepsAtLeastTheTimeAsked) {
  for (DWORD ms : {DWORD{1}, DWORD{5}, DWORD{20}, DWORD{60}}) {
    auto start = Clock::now();
    Sleep(ms);
    auto slept = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    EXPECT_GE(slept.count(), static_cast<long long>(ms) * 1000)
        << "Sleep(" << ms << ") took " << slept.count() << " us";
  }
}

TEST(Kernel32Sleep, TickCountFollowsSleep) {
  DWORD before = GetTickCount();
  Sleep(50);
  DWORD elapsed = GetTickCount() - before;
  // The platform's tick may run in steps of about 16 ms, and under Wine on
  // a busy machine a step may come late: the count then reads up to two
  // steps short (32 after Sleep(50) was seen).
  EXPECT_GE(elapsed, 50u - 2 * 16u) << elapsed;
}

}  // namespace
