#include "kernel32/handles.h"

#include <mutex>
#include <vector>

namespace standin::kernel {
namespace {

// Handles are multiples of 4 from 4 on, as on the platform; freed slots are
// reused, lowest first.
constexpr size_t kMaxHandles = 1 << 16;

struct Table {
  std::mutex mutex;
  std::vector<std::shared_ptr<KernelObject>> slots;
};

// Never destroyed: threads still running at process end may use it.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

bool SlotOf(HANDLE handle, size_t& slot) {
  auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (value == 0 || value % 4 != 0) return false;
  slot = value / 4 - 1;
  return true;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  size_t slot = 0;
  while (slot < table.slots.size() && table.slots[slot]) ++slot;
  if (slot == kMaxHandles) return nullptr;
  if (slot == table.slots.size()) table.slots.emplace_back();
  table.slots[slot] = std::move(object);
  return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>((slot + 1) * 4));
}

std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle) {
  size_t slot;
  if (!SlotOf(handle, slot)) return nullptr;
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return slot < table.slots.size() ? table.slots[slot] : nullptr;
}

bool RemoveHandle(HANDLE handle) {
  size_t slot;
  if (!SlotOf(handle, slot)) return false;
  std::shared_ptr<KernelObject> closed;  // released outside the lock
  Table& table = TheTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  if (slot >= table.slots.size() || !table.slots[slot]) return false;
  closed = std::move(table.slots[slot]);
  return true;
}

}  // namespace standin::kernel
