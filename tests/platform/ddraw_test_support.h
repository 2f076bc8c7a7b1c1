// For the DirectDraw conformance tests: a DirectDraw object at the normal
// cooperative level, off-screen surfaces of a chosen format, and pixels read
// and written through Lock.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace ddraw_test {

// DirectDraw refuses a description whose dwSize is wrong, so each one starts here. Zeroed flags
// mean that no other field is set yet.
inline DDSURFACEDESC EmptyDesc() {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  return desc;
}

// 0 asks for the display's format; 8 is palettized, 16 is 5-6-5.
inline DDSURFACEDESC OffscreenDesc(int width, int height, int bits) {
  DDSURFACEDESC desc = EmptyDesc();
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  // Without DDSD_PIXELFORMAT the format fields are left zero and not looked at.
  if (bits) {
    desc.dwFlags |= DDSD_PIXELFORMAT;
    DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    pf.dwSize = sizeof pf;
    pf.dwRGBBitCount = static_cast<DWORD>(bits);
    if (bits == 8) {
      pf.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
      pf.dwFlags = DDPF_RGB;
      // 24 and 32 bits share their masks and differ only in the bit count.
      pf.dwRBitMask = bits == 16 ? 0xF800 : 0xFF0000;
      pf.dwGBitMask = bits == 16 ? 0x07E0 : 0x00FF00;
      pf.dwBBitMask = bits == 16 ? 0x001F : 0x0000FF;
    }
  }
  return desc;
}

// The object is at DDSCL_NORMAL, which needs no window. Tests release their surfaces themselves;
// TearDown releases only the object.
class DirectDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HRESULT hr = DirectDrawCreate(nullptr, &dd_, nullptr);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
    hr = dd_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  }
  void TearDown() override {
    if (dd_) dd_->Release();
  }

  // The caller owns the reference returned. A failure is recorded without ending the test, so
  // callers check for null.
  IDirectDrawSurface* Create(int width, int height, int bits) {
    DDSURFACEDESC desc = OffscreenDesc(width, height, bits);
    IDirectDrawSurface* surface = nullptr;
    HRESULT hr = dd_->CreateSurface(&desc, &surface, nullptr);
    EXPECT_EQ(hr, DD_OK) << std::hex << hr << " for " << width << "x" << height << "x" << bits;
    return surface;
  }

  IDirectDraw* dd_ = nullptr;
};

// The bytes per pixel of a locked surface.
inline int BytesPerPixel(const DDSURFACEDESC& desc) {
  return static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
}

// The surface must not be locked or have its DC out, since this takes a lock of its own.
// Coordinates are not checked against its size.
inline uint32_t ReadPixel(IDirectDrawSurface* surface, int x, int y) {
  DDSURFACEDESC desc = EmptyDesc();
  HRESULT hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  EXPECT_EQ(hr, DD_OK) << std::hex << hr;
  // ASSERT needs a function returning void, so a failed lock returns this conspicuous value
  // instead.
  if (hr != DD_OK) return 0xDEADBEEF;
  const int bytes = BytesPerPixel(desc);
  uint32_t value = 0;
  // Rows are a pitch apart, which can be more than width times bytes. Copying only the pixel's
  // bytes into a zeroed value leaves the upper ones 0, so a 24-bit pixel reads as 0x00RRGGBB.
  std::memcpy(&value, static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
              static_cast<size_t>(bytes));
  surface->Unlock(nullptr);
  return value;
}

inline void WritePixel(IDirectDrawSurface* surface, int x, int y, uint32_t value) {
  DDSURFACEDESC desc = EmptyDesc();
  HRESULT hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  const int bytes = BytesPerPixel(desc);
  // The low bytes of `value` are stored and the rest dropped: one byte at 8 bits, three at 24.
  std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, &value,
              static_cast<size_t>(bytes));
  surface->Unlock(nullptr);
}

// One lock serves the whole surface. `value` is a raw pixel in the surface's format, not a
// COLORREF, and the padding after each row is left alone.
inline void Fill(IDirectDrawSurface* surface, uint32_t value) {
  DDSURFACEDESC desc = EmptyDesc();
  HRESULT hr = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
  ASSERT_EQ(hr, DD_OK) << std::hex << hr;
  const int bytes = BytesPerPixel(desc);
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x)
      std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, &value,
                  static_cast<size_t>(bytes));
  surface->Unlock(nullptr);
}

}  // namespace ddraw_test
