// Per-thread message queues: posting, sending across threads, and the wait
// for the next message that every message loop of the stand-in shares.
//
// No deadlock between two threads' loops: a thread that waits for another
// thread (a SendMessageA to a window of that thread, or a backend operation
// carried out on the window's thread) keeps running the work sent to itself
// while it waits. Two threads that send to each other thus both make
// progress. And a wait never outlives what it waits for: the work fails, and
// the waiter gets an error back, as soon as the target window is destroyed,
// or its thread takes WM_QUIT out of its queue or ends.
#pragma once

#include <functional>
#include <memory>

#include "desktop/desktop.h"
#include "user32/sent_work.h"
#include "user32/window_table.h"

namespace standin::user32 {

// Appends a message to the queue of the thread that owns `hwnd` (the calling
// thread's queue for a null `hwnd`). False when the window does not exist.
bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a mouse message (or the close box's) to the input of the thread
// that owns `hwnd`.
void PostHardware(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Appends a key to the input of the thread that owns top-level window `top`;
// `down` for a press. It goes to the focus window of the moment it is taken.
// `text` is what it typed.
void PostKey(HWND top, UINT vk, bool down, LPARAM lParam, bool altHeld, std::string text);

// Waits for the next message of the calling thread for `filter` (null: any
// window of the thread, and thread messages) within [first, last] (0, 0: any)
// and takes it out of the queue. False for WM_QUIT.
bool NextMessage(MSG* out, HWND filter, UINT first, UINT last);

// PeekMessageA's look at the queue: runs the work sent to the thread and
// tells whether a message is there, taking it out with `remove`. Never waits.
bool PeekNextMessage(MSG* out, HWND filter, UINT first, UINT last, bool remove);

// Wakes the UI thread from its wait (for presenting).
void WakeUiThread();

using desktop::BackendReady;
using desktop::OnUiThread;

}  // namespace standin::user32
