// Whether another thread waits for the calling thread's message loop: work
// it sent (a SendMessageA, or a backend operation on one of the thread's
// windows) that the loop has not run yet.
#pragma once

namespace standin::user32 {

bool HasPendingSentWork();

}  // namespace standin::user32
