// The display thread's fixed script: the full-screen picture and the typed
// banner.
#pragma once

#include <windows.h>

DWORD WINAPI DisplayThread(LPVOID parameter);
