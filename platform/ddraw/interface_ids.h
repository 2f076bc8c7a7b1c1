// The interface identifiers QueryInterface answers to.
#pragma once

#include <windows.h>

#include <cstring>

namespace standin::ddraw {

constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID kIidDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
// Differs from kIidDirectDraw only in the last digit of the first field.
constexpr IID kIidDirectDrawSurface = {
    0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

// Comparing bytes is exact: the fields, 4 + 2 + 2 + 8 bytes, fill the structure without padding.
inline bool SameIid(REFIID a, const IID& b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }

}  // namespace standin::ddraw
