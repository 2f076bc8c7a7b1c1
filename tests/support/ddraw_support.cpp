/*
 * Opens DirectDraw for a test, makes off-screen surfaces in system memory and reads or writes
 * their pixels. PixelAt and Fill both reach memory through WithPixels, which pairs each successful
 * Lock with an Unlock, and both take the pixel size from the locked description, so one code path
 * serves 8 to 32 bits.
 */
#include "ddraw_support.h"

#include <cstring>

namespace testing_support {

DirectDrawFixture::DirectDrawFixture() {
  // A failed creation leaves the pointer null, which CreateSurface turns into a null surface.
  if (DirectDrawCreate(nullptr, &directDraw_, nullptr) != DD_OK) directDraw_ = nullptr;
  if (directDraw_) directDraw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
}

DirectDrawFixture::~DirectDrawFixture() {
  if (directDraw_) directDraw_->Release();
}

// The caller owns the returned surface and must Release it.
IDirectDrawSurface* DirectDrawFixture::CreateSurface(int width, int height,
                                                     int bitsPerPixel) const {
  if (!directDraw_) return nullptr;
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
  desc.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bitsPerPixel);
  // 16 bits means 5-6-5, so pure red is 0xF800; 24 and 32 bits share the 0xRRGGBB masks.
  switch (bitsPerPixel) {
    case 8:
      desc.ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
      break;
    case 16:
      desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
      desc.ddpfPixelFormat.dwRBitMask = 0xF800;
      desc.ddpfPixelFormat.dwGBitMask = 0x07E0;
      desc.ddpfPixelFormat.dwBBitMask = 0x001F;
      break;
    default:
      desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
      desc.ddpfPixelFormat.dwRBitMask = 0xFF0000;
      desc.ddpfPixelFormat.dwGBitMask = 0x00FF00;
      desc.ddpfPixelFormat.dwBBitMask = 0x0000FF;
      break;
  }
  IDirectDrawSurface* surface = nullptr;
  if (directDraw_->CreateSurface(&desc, &surface, nullptr) != DD_OK) return nullptr;
  return surface;
}

namespace {

template <typename Visit>
bool WithPixels(IDirectDrawSurface* surface, Visit visit) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  // DDLOCK_WAIT retries while the surface is busy. After a failure the visitor never runs and no
  // Unlock is due.
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
  visit(desc);
  surface->Unlock(nullptr);
  return true;
}

}  // namespace

uint32_t PixelAt(IDirectDrawSurface* surface, int x, int y) {
  uint32_t value = 0xFFFFFFFF;
  WithPixels(surface, [&](const DDSURFACEDESC& desc) {
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    // Rows are lPitch bytes apart, which may exceed width times pixel size.
    const auto* p = static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
    value = 0;
    // Lowest byte first: bytes 1F F8 give 0xF81F.
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
  });
  return value;
}

// A failed lock leaves the surface unchanged, without report.
void Fill(IDirectDrawSurface* surface, uint32_t value) {
  WithPixels(surface, [&](const DDSURFACEDESC& desc) {
    const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y) {
      auto* row = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch;
      for (DWORD x = 0; x < desc.dwWidth; ++x)
        for (int i = 0; i < bytes; ++i) row[x * bytes + i] = static_cast<uint8_t>(value >> (8 * i));
    }
  });
}

}  // namespace testing_support
