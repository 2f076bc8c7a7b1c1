// The frame the backend draws around a decorated window, as a desktop's
// window manager would: a border and a caption with the title and a close
// box.
#pragma once

#include <cstdint>

namespace standin::web {

constexpr int kBorder = 3;
constexpr int kCaption = 18;
constexpr int kCloseSize = 14;
constexpr uint32_t kDesktopColour = 0x008080;
constexpr uint32_t kFrameColour = 0xC0C0C0;
constexpr uint32_t kFrameEdge = 0x404040;
constexpr uint32_t kActiveCaption = 0x000080;
constexpr uint32_t kInactiveCaption = 0x808080;
constexpr uint32_t kCaptionText = 0xFFFFFF;

}  // namespace standin::web
