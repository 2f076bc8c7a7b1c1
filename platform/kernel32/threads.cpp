#include "kernel32/threads.h"

#include <SDL_thread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>

#include "kernel32/process_end.h"

namespace standin::kernel {
namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;

// SDL keeps data for each thread that calls it (its error text, for one) and
// frees it by itself only for the threads it made.
struct SdlThreadData {
  ~SdlThreadData() { SDL_TLSCleanup(); }
};

#ifdef __EMSCRIPTEN__
// In the browser a thread is started by the browser's main thread, and the
// thread asking waits until the main thread gets to it (often milliseconds,
// while it puts pictures on the page). So one thread is started with the
// program and waits for the first CreateThread's routine.
struct SpareThread {
  std::mutex mutex;
  std::condition_variable handed;
  std::function<void()> job;
  bool taken = false;
};

SpareThread* StartSpareThread() {
  auto* spare = new SpareThread;  // never freed: it may still be waiting at the end
  ThreadCreated();
  try {
    std::thread([spare] {
      ThreadBegins();
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(spare->mutex);
        WaitOrEnd(spare->handed, lock, [spare] { return static_cast<bool>(spare->job); });
        job = std::move(spare->job);
      }
      job();
      ThreadEnds();
    }).detach();
  } catch (const std::system_error&) {
    ThreadNotStarted();
    spare->taken = true;
  }
  return spare;
}

SpareThread* const g_spareThread = StartSpareThread();

// False when the spare thread has already been given a routine.
bool RunOnSpareThread(std::function<void()> job) {
  std::lock_guard<std::mutex> lock(g_spareThread->mutex);
  if (g_spareThread->taken) return false;
  g_spareThread->taken = true;
  g_spareThread->job = std::move(job);
  g_spareThread->handed.notify_one();
  return true;
}
#endif

}  // namespace

DWORD ThreadObject::Wait(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (milliseconds == INFINITE) {
    WaitOrEnd(finished_, lock, [this] { return done_; });
    return WAIT_OBJECT_0;
  }
  bool done = WaitUntilOrEnd(
      finished_, lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds),
      [this] { return done_; });
  return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

DWORD ThreadObject::ExitCode() {
  std::lock_guard<std::mutex> lock(mutex_);
  return exitCode_;
}

void ThreadObject::Finish(DWORD exitCode) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    exitCode_ = exitCode;
    done_ = true;
  }
  finished_.notify_all();
}

DWORD NewThreadId() { return g_nextThreadId++; }

void SetCurrentThreadId(DWORD id) { t_threadId = id; }

}  // namespace standin::kernel

using standin::kernel::ThreadObject;

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress,
                           LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  // The host's default stack is larger than the platform's default of 1 MiB,
  // so the requested size is not passed on. Suspended threads would need
  // ResumeThread, which nothing here has.
  if (!lpStartAddress || (dwCreationFlags & CREATE_SUSPENDED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto thread = std::make_shared<ThreadObject>(standin::kernel::NewThreadId());
  HANDLE handle = standin::kernel::AddHandle(thread);
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto run = [thread, lpStartAddress, lpParameter] {
    // Made first, so destroyed last: after the thread's other
    // thread-local objects, which may still call SDL as they go.
    thread_local standin::kernel::SdlThreadData sdlData;
    (void)sdlData;
    standin::kernel::ThreadBegins();
    standin::kernel::SetCurrentThreadId(thread->id());
    thread->Finish(lpStartAddress(lpParameter));
    standin::kernel::ThreadEnds();
  };
  bool spare = false;
  try {
#ifdef __EMSCRIPTEN__
    spare = standin::kernel::RunOnSpareThread(run);
#endif
    if (!spare) {
      standin::kernel::ThreadCreated();
      // Detached: nothing joins it, and the process may end while it runs.
      std::thread(run).detach();
    }
  } catch (const std::system_error&) {
    standin::kernel::ThreadNotStarted();
    standin::kernel::RemoveHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (lpThreadId) *lpThreadId = thread->id();
  return handle;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto object = standin::kernel::LookUpHandle(hHandle);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return object->Wait(dwMilliseconds);
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = standin::kernel::LookUpHandleAs<ThreadObject>(hThread);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpExitCode) *lpExitCode = thread->ExitCode();
  return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (!standin::kernel::RemoveHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI GetCurrentThreadId(void) {
  // Threads that CreateThread did not start (the main thread, SDL's) get an
  // id on first asking.
  if (standin::kernel::t_threadId == 0)
    standin::kernel::t_threadId = standin::kernel::NewThreadId();
  return standin::kernel::t_threadId;
}

}  // extern "C"
