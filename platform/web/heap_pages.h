// The heap's pages taken from the system ahead of their first use.
#pragma once

#include <cstddef>

namespace standin::web {

// On a thread of its own, takes `bytes` of the heap, writes each of their
// pages, and gives them back.
void MapInHeapAhead(size_t bytes);

}  // namespace standin::web
