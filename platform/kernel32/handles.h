// The kernel's handle table: what a HANDLE names. Handles are small numbers,
// not pointers, so a stale or forged one is refused instead of dereferenced.
#pragma once

#include <windows.h>

#include <memory>

namespace standin::kernel {

// An object that a handle can name and that can be waited for.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // WAIT_OBJECT_0 once the object is signalled, WAIT_TIMEOUT when it is not
  // within `milliseconds` (INFINITE: no limit).
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

// A new handle for `object`; null when the table is full.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object a handle names; null when the handle is not open.
std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle);
// Closes the handle; false when it was not open. The object lives on while
// others hold it (a thread keeps running).
bool RemoveHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookUpHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookUpHandle(handle));
}

}  // namespace standin::kernel
