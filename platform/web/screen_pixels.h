// The screen's pixels as the canvas takes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin::web {

// `count` pixels 0x00RRGGBB (bytes B, G, R, X) to bytes R, G, B, 255, four
// at a time with WebAssembly's SIMD, which the SDL2 port is built without;
// for the full-screen window, whose picture is the whole screen at each
// glyph (bench/web.mjs, "Present to canvas", measures it).
void XrgbToRgba(const uint32_t* source, uint8_t* target, size_t count);

// `count` pixels made opaque: the fourth byte of each 255.
void MakeOpaque(uint32_t* pixels, size_t count);

// `count` pixels of the colour 0x00RRGGBB, as bytes R, G, B, 255.
void FillRgba(uint8_t* target, size_t count, uint32_t rgb);

}  // namespace standin::web
