// Icons and cursors: the module's icon groups decoded into pictures, and
// the platform's standard icons and cursors as handles.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace standin::user32 {

// The picture of an icon (32-bit ARGB, transparent where the icon's mask
// says so); null for icons without one (the platform's standard icons).
// Owned by the icon, which lives as long as the process.
SDL_Surface* IconSurface(HICON icon);

// Decodes one RT_ICON resource: a DIB with its AND mask (or a PNG, which is
// not supported: null). The caller owns the result.
SDL_Surface* DecodeIconImage(const uint8_t* data, size_t size);

}  // namespace standin::user32
