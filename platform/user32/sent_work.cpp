// Work sent to a thread's message loop: SendMessageA across threads and the
// backend operations carried out on a window's thread, each waited for by its
// sender, which serves what is sent to itself meanwhile.
#include <memory>

#include "user32/message_queue.h"

namespace standin::user32 {
namespace {

void FinishLocked(SentTask& task, SentTask::State state) {
  task.state = state;
  if (task.sender) task.sender->wake.notify_all();
}

}  // namespace

void FailSentWorkLocked(ThreadQueue& queue) {
  for (auto& task : queue.sent) FinishLocked(*task, SentTask::State::kFailed);
  queue.sent.clear();
}

void RunOneSentTaskLocked(ThreadQueue& queue, Guard& guard) {
  auto task = queue.sent.front();
  queue.sent.pop_front();
  if (task->target && !FindLocked(task->target)) {
    FinishLocked(*task, SentTask::State::kFailed);
    return;
  }
  task->state = SentTask::State::kRunning;
  guard.unlock();
  LRESULT result = task->work();
  guard.lock();
  task->result = result;
  FinishLocked(*task, SentTask::State::kDone);
}

bool RunOnWindowThread(HWND hwnd, std::function<LRESULT()> work, LRESULT* result) {
  auto self = CurrentQueue();
  Guard guard(Lock());
  auto window = FindLocked(hwnd);
  if (!window) return false;
  if (window->queue == self) {
    guard.unlock();
    LRESULT value = work();
    if (result) *result = value;
    return true;
  }
  auto target = window->queue;
  if (!target->alive || target->outOfLoop) return false;
  auto task = std::make_shared<SentTask>();
  task->target = hwnd;
  task->work = std::move(work);
  task->sender = self;
  target->sent.push_back(task);
  target->wake.notify_all();
  // While it waits for the answer this thread serves what is sent to it,
  // even after it took a quit message earlier.
  self->outOfLoop = false;
  while (task->state == SentTask::State::kPending || task->state == SentTask::State::kRunning) {
    if (!self->sent.empty()) {
      RunOneSentTaskLocked(*self, guard);
      continue;
    }
    self->wake.wait(guard);
  }
  if (task->state == SentTask::State::kFailed) return false;
  if (result) *result = task->result;
  return true;
}

void QueueOnWindowThread(HWND hwnd, std::function<void()> work) {
  auto self = CurrentQueue();
  Guard guard(Lock());
  auto window = FindLocked(hwnd);
  if (!window) return;
  if (window->queue == self) {
    guard.unlock();
    work();
    return;
  }
  if (!window->queue->alive) return;
  auto task = std::make_shared<SentTask>();
  task->target = hwnd;
  task->work = [work = std::move(work)]() -> LRESULT {
    work();
    return 0;
  };
  window->queue->sent.push_back(task);
  window->queue->wake.notify_all();
}

void FailTasksForLocked(HWND hwnd) {
  auto window = FindLocked(hwnd);
  if (!window) return;
  auto& sent = window->queue->sent;
  for (auto it = sent.begin(); it != sent.end();) {
    if ((*it)->target == hwnd) {
      FinishLocked(**it, SentTask::State::kFailed);
      it = sent.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace standin::user32
