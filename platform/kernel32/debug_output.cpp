// Debugger output: with no debugger to receive it, the text goes to standard
// error as it is, without a line break added.
#include <windows.h>

#include <cstdio>

extern "C" void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString) return;
  std::fputs(lpOutputString, stderr);
  std::fflush(stderr);
}
