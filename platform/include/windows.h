// The part of the Windows API that the program and its tests use, declared
// for the stand-in platform.
#pragma once

#include "win/types.h"
#include "win/kernel32.h"
#include "win/gdi32.h"
#include "win/user32.h"

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
                              int nShowCmd);
