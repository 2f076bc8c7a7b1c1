// Module handles: the program's own module, the only one the program asks
// for (by a null name). The stand-in loads no module by name.
#include <windows.h>

#include "kernel32/resources.h"

extern "C" HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (!lpModuleName) return standin::ModuleHandle();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}
