// winmm: PlaySound.
#pragma once

#include "windows.h"

// Zero, so it shows only as SND_ASYNC being absent.
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_NOSTOP 0x0010
#define SND_PURGE 0x0040
#define SND_APPLICATION 0x0080
#define SND_NOWAIT 0x00002000L
#define SND_ALIAS 0x00010000L
#define SND_FILENAME 0x00020000L
// Includes the SND_MEMORY bit (0x00040000 | 0x0004), so masking with SND_MEMORY alone matches
// resource sounds too.
#define SND_RESOURCE 0x00040004L

extern "C" BOOL WINAPI PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
