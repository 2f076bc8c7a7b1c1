/*
 * Converts, makes opaque or fills runs of pixels for the canvas. Each function takes four pixels
 * per 128-bit vector and leaves the last zero to three to a scalar loop, which must produce the
 * same bytes.
 */
#include "web/screen_pixels.h"

#include <wasm_simd128.h>

#include <cstring>

namespace standin::web {

void XrgbToRgba(const uint32_t* source, uint8_t* target, size_t count) {
  const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    v128_t v = wasm_v128_load(source + i);
    v = wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    wasm_v128_store(target + 4 * i, wasm_v128_or(v, opaque));
  }
  for (; i < count; ++i) {
    const uint32_t p = source[i];
    // 0x00123456 becomes 0xFF563412, which little-endian memory holds as bytes 12, 34, 56, FF.
    const uint32_t rgba = (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16 | 0xFF000000u;
    std::memcpy(target + 4 * i, &rgba, 4);
  }
}

void MakeOpaque(uint32_t* pixels, size_t count) {
  const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
  size_t i = 0;
  for (; i + 4 <= count; i += 4)
    wasm_v128_store(pixels + i, wasm_v128_or(wasm_v128_load(pixels + i), opaque));
  for (; i < count; ++i) pixels[i] |= 0xFF000000u;
}

void FillRgba(uint8_t* target, size_t count, uint32_t rgb) {
  const uint32_t rgba = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16 | 0xFF000000u;
  const v128_t v = wasm_i32x4_splat(static_cast<int32_t>(rgba));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) wasm_v128_store(target + 4 * i, v);
  // The target is a byte pointer with no promised alignment, so the pixel is copied in rather than
  // stored through a uint32_t pointer.
  for (; i < count; ++i) std::memcpy(target + 4 * i, &rgba, 4);
}

}  // namespace standin::web
