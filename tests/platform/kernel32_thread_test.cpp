// Threads: start, parameter, exit code, waiting, handles and thread ids.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Shared by a test and the thread it starts. Fields touched while both run are atomic; `exitCode`
// is plain because the test writes it before CreateThread and the thread just reads it.
struct Probe {
  std::atomic<bool> release{false};
  std::atomic<bool> ran{false};
  std::atomic<DWORD> idSeen{0};
  std::atomic<DWORD> idSeenAgain{0};
  DWORD exitCode = 0;
};

// Waits (without platform calls) until `flag` is set; false after ten
// seconds, so that a broken platform fails the test instead of hanging it.
bool AwaitFlag(const std::atomic<bool>& flag) {
  // A steady clock, so that setting the system time can neither shorten nor stretch the ten
  // seconds.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

// The ids are stored before `ran`, so whoever sees `ran` set also sees both ids. The probe lives
// on the test's stack: the test must wait for the thread before leaving the probe's scope.
DWORD WINAPI RecordAndReturn(LPVOID parameter) {
  auto* probe = static_cast<Probe*>(parameter);
  probe->idSeen = GetCurrentThreadId();
  probe->idSeenAgain = GetCurrentThreadId();
  probe->ran = true;
  return probe->exitCode;
}

// Gives back 7 whether it was released or AwaitFlag ran out after ten seconds, so an unreleased
// thread still ends. Setting `ran` is its last use of the probe.
DWORD WINAPI WaitForRelease(LPVOID parameter) {
  auto* probe = static_cast<Probe*>(parameter);
  AwaitFlag(probe->release);
  probe->ran = true;
  return 7;
}

TEST(Kernel32Thread, RunsTheRoutineWithItsParameterAndGivesBackItsExitCode) {
  // Zero, a small code, and one that needs 24 bits, so that a code cut to 16 bits would show.
  for (DWORD code : {DWORD{0}, DWORD{42}, DWORD{0xC0FFEE}}) {
    Probe probe;
    probe.exitCode = code;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &probe, 0, &id);
    ASSERT_NE(thread, nullptr) << "error " << GetLastError();
    DWORD wait = WaitForSingleObject(thread, INFINITE);
    EXPECT_EQ(wait, WAIT_OBJECT_0) << std::hex << wait;
    EXPECT_TRUE(probe.ran);
    // A value that is none of the three codes: a call that reports success but writes nothing
    // fails the comparison, even for code 0.
    DWORD exitCode = 0xDEADBEEF;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode)) << "error " << GetLastError();
    EXPECT_EQ(exitCode, code) << std::hex << exitCode;
    // The id given back is the one the thread itself sees, stable, and not
    // the caller's.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(probe.idSeen.load(), id);
    EXPECT_EQ(probe.idSeenAgain.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(CloseHandle(thread)) << "error " << GetLastError();
  }
}

TEST(Kernel32Thread, ThreadIdOfTheCallerIsStableAndThreadsDiffer) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  Probe first, second;
  DWORD firstId = 0, secondId = 0;
  HANDLE a = CreateThread(nullptr, 0, RecordAndReturn, &first, 0, &firstId);
  HANDLE b = CreateThread(nullptr, 0, RecordAndReturn, &second, 0, &secondId);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // Both handles stay open until the ids have been compared, so both thread objects still exist at
  // that point.
  EXPECT_EQ(WaitForSingleObject(a, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, INFINITE), WAIT_OBJECT_0);
  EXPECT_NE(firstId, secondId);
  EXPECT_EQ(first.idSeen.load(), firstId);
  EXPECT_EQ(second.idSeen.load(), secondId);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Kernel32Thread, WaitTimesOutWhileTheThreadRunsAndSucceedsOnceItEnded) {
  Probe probe;
  HANDLE thread = CreateThread(nullptr, 0, WaitForRelease, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr) << "error " << GetLastError();
  // A timeout of zero just polls. The thread cannot have ended yet, as `release` is still false;
  // the second wait shows that a real timeout of 30 ms runs out too.
  DWORD wait = WaitForSingleObject(thread, 0);
  EXPECT_EQ(wait, WAIT_TIMEOUT) << std::hex << wait;
  wait = WaitForSingleObject(thread, 30);
  EXPECT_EQ(wait, WAIT_TIMEOUT) << std::hex << wait;
  DWORD exitCode = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
  // STILL_ACTIVE is what a running thread reports as its exit code; the routine's own 7 cannot be
  // mistaken for it.
  EXPECT_EQ(exitCode, static_cast<DWORD>(STILL_ACTIVE)) << exitCode;

  probe.release = true;
  wait = WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(wait, WAIT_OBJECT_0) << std::hex << wait;
  // An ended thread stays signalled.
  wait = WaitForSingleObject(thread, 0);
  EXPECT_EQ(wait, WAIT_OBJECT_0) << std::hex << wait;
  EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
  EXPECT_EQ(exitCode, 7u) << exitCode;
  CloseHandle(thread);
}

TEST(Kernel32Thread, ClosingTheHandleLetsTheThreadRunOn) {
  Probe probe;
  HANDLE thread = CreateThread(nullptr, 0, WaitForRelease, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr) << "error " << GetLastError();
  EXPECT_TRUE(CloseHandle(thread)) << "error " << GetLastError();
  probe.release = true;
  // With the handle closed there is nothing to wait on, so the flag alone shows that the thread
  // went on. The test may return, and the probe go, right after `ran` is set, which is why
  // WaitForRelease must not touch the probe after that.
  EXPECT_TRUE(AwaitFlag(probe.ran));
}

TEST(Kernel32Thread, ClosedHandleIsRefused) {
  Probe probe;
  HANDLE thread = CreateThread(nullptr, 0, RecordAndReturn, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr) << "error " << GetLastError();
  // The thread must have ended before its handle goes, since it uses the probe on this stack.
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(CloseHandle(thread));

  // The code is cleared before each call, so that ERROR_INVALID_HANDLE left by one call cannot
  // satisfy the check of the next. Nothing should open a handle in between: a new one could get
  // the same value and make it valid again.
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(thread));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << GetLastError();
  SetLastError(0);
  DWORD wait = WaitForSingleObject(thread, 0);
  EXPECT_EQ(wait, WAIT_FAILED) << std::hex << wait;
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << GetLastError();
  SetLastError(0);
  DWORD exitCode = 0;
  EXPECT_FALSE(GetExitCodeThread(thread, &exitCode));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << GetLastError();
}

// The starting values differ from the expected ones, 0 and 42, so a field the thread did not write
// fails its check.
struct ErrorProbe {
  std::atomic<DWORD> initial{0xFFFFFFFF};
  std::atomic<DWORD> afterSet{0};
  std::atomic<bool> done{false};
};

DWORD WINAPI SetOwnLastError(LPVOID parameter) {
  auto* probe = static_cast<ErrorProbe*>(parameter);
  probe->initial = GetLastError();
  SetLastError(42);
  probe->afterSet = GetLastError();
  // Set last: once the caller sees it, both codes are there to be read.
  probe->done = true;
  return 0;
}

TEST(Kernel32Thread, LastErrorBelongsToEachThread) {
  ErrorProbe probe;
  HANDLE thread = CreateThread(nullptr, 0, SetOwnLastError, &probe, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  SetLastError(1234);
  // No platform call between setting and reading the caller's code.
  ASSERT_TRUE(AwaitFlag(probe.done));
  EXPECT_EQ(GetLastError(), 1234u) << GetLastError();
  EXPECT_EQ(probe.initial.load(), 0u) << probe.initial.load();
  EXPECT_EQ(probe.afterSet.load(), 42u) << probe.afterSet.load();
  // `done` is set shortly before the thread returns; this waits for its real end. It comes after
  // the caller's code was read, as it is a platform call itself.
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

}  // namespace
