// Threads as kernel objects: the state a thread handle names.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "kernel32/handles.h"

namespace standin::kernel {

// A thread started by CreateThread. It is signalled when its start routine
// has returned; closing its handles does not stop it.
class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}
  DWORD Wait(DWORD milliseconds) override;
  DWORD id() const { return id_; }
  // STILL_ACTIVE while the routine runs, then its result.
  DWORD ExitCode();
  void Finish(DWORD exitCode);

 private:
  const DWORD id_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
};

// A fresh thread id, never given out before.
DWORD NewThreadId();
// Gives the calling thread the id its creator handed out.
void SetCurrentThreadId(DWORD id);

}  // namespace standin::kernel
