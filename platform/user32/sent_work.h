// Work sent to a thread's message loop and waited for by its sender: a
// SendMessageA to a window of another thread, or a backend operation carried
// out on a window's thread.
#pragma once

#include <functional>

#include "user32/window_table.h"

namespace standin::user32 {

// Carries `work` out on the thread that owns `hwnd` and waits for it,
// running work sent to the calling thread meanwhile. On the owner thread it
// runs at once. False (and no result) when the window is gone before the work
// runs, or the owner thread leaves its loop or ends first.
bool RunOnWindowThread(HWND hwnd, std::function<LRESULT()> work, LRESULT* result);
// Queues `work` for the thread that owns `hwnd` without waiting.
void QueueOnWindowThread(HWND hwnd, std::function<void()> work);

// The window is going: fails the work queued for it.
void FailTasksForLocked(HWND hwnd);
// The thread is leaving: fails all the work sent to it.
void FailSentWorkLocked(ThreadQueue& queue);
// Runs the first task sent to `queue`; the lock is released meanwhile.
void RunOneSentTaskLocked(ThreadQueue& queue, Guard& guard);

}  // namespace standin::user32
