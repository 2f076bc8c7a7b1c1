// For the GDI conformance tests: DIB sections of any format, made and
// selected into memory DCs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace gdi_test {

struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// `height` negative is top-down; `colors` (of `count` entries) for indexed
// formats; `masks` for BI_BITFIELDS.
inline DibInfo MakeInfo(int width, int height, int bits, const RGBQUAD* colors = nullptr,
                        int count = 0, const DWORD* masks = nullptr) {
  DibInfo info;
  std::memset(&info, 0, sizeof info);
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bits);
  info.header.biCompression = masks ? BI_BITFIELDS : BI_RGB;
  info.header.biClrUsed = static_cast<DWORD>(count);
  if (colors) std::memcpy(info.colors, colors, sizeof(RGBQUAD) * count);
  if (masks) std::memcpy(info.colors, masks, 3 * sizeof(DWORD));
  return info;
}

inline HBITMAP MakeDib(const DibInfo& info, void** bits) {
  return CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits,
                          nullptr, 0);
}

// A bitmap selected into a new memory DC, both gone with the object.
class SelectedDib {
 public:
  explicit SelectedDib(const DibInfo& info) {
    bitmap_ = MakeDib(info, &bits_);
    dc_ = CreateCompatibleDC(nullptr);
    if (bitmap_ && dc_) previous_ = SelectObject(dc_, bitmap_);
  }
  ~SelectedDib() {
    if (previous_) SelectObject(dc_, previous_);
    if (dc_) DeleteDC(dc_);
    if (bitmap_) DeleteObject(bitmap_);
  }
  SelectedDib(const SelectedDib&) = delete;
  SelectedDib& operator=(const SelectedDib&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint8_t* bits() const { return static_cast<uint8_t*>(bits_); }
  bool ok() const { return bitmap_ && dc_ && previous_; }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

// An existing bitmap selected into a new memory DC, for reading its pixels;
// put back and the DC gone with the object. The bitmap stays the caller's.
class Selected {
 public:
  explicit Selected(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
    previous_ = SelectObject(dc_, bitmap);
  }
  ~Selected() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace gdi_test
