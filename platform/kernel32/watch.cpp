/*
 * One atomic pointer, not owned, holds the watcher; a later registration replaces the earlier one.
 */
#include "kernel32/watch.h"

#include <atomic>

namespace standin::watch {
namespace {

std::atomic<Watcher*> g_watcher{nullptr};

}  // namespace

void Register(Watcher* watcher) { g_watcher = watcher; }

Watcher* Current() { return g_watcher.load(std::memory_order_acquire); }

}  // namespace standin::watch
