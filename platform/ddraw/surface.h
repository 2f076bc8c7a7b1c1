// IDirectDrawSurface: pixels in an SDL2 surface, guarded by the surface's
// own lock (the display thread draws while another thread presents).
#pragma once

#include <ddraw.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "ddraw/opaque_spans.h"
#include "ddraw/pixel_memory.h"
#include "ddraw/surface_format.h"

struct SDL_Surface;

namespace standin::ddraw {

class DirectDraw;

enum class SurfaceRole {
  kOffscreen,
  kPrimary,  // a primary surface without back buffers
  kFront,    // the primary surface heading a flip chain
  kBack,     // the back buffer of a flip chain
};

class Surface final : public IDirectDrawSurface {
 public:
  // Null when the pixels cannot be allocated.
  static Surface* Create(DirectDraw* owner, const SurfaceFormat& format, int width, int height,
                         SurfaceRole role, DWORD caps);

  // Makes `back` this front surface's back buffer.
  void Attach(Surface* back);
  // Shows this surface while exclusive mode lasts.
  void ShowOnScreen();
  // Frees the surface (and a front's back buffer), or keeps it as a zombie.
  void Destroy();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // What the program calls.
  HRESULT STDMETHODCALLTYPE BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect,
                                    DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE target, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS caps,
                                               LPDIRECTDRAWSURFACE* attached) override;
  HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS caps) override;
  HRESULT STDMETHODCALLTYPE GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT STDMETHODCALLTYPE GetDC(HDC* dc) override;
  HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT format) override;
  HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  HRESULT STDMETHODCALLTYPE IsLost() override;
  HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags,
                                 HANDLE event) override;
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
  HRESULT STDMETHODCALLTYPE Restore() override;
  HRESULT STDMETHODCALLTYPE SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT STDMETHODCALLTYPE Unlock(LPVOID data) override;

  // The rest gives DDERR_UNSUPPORTED (E_NOTIMPL): the program never calls it.
  HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE) override;
  HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT) override;
  HRESULT STDMETHODCALLTYPE Blt(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX) override;
  HRESULT STDMETHODCALLTYPE BltBatch(LPDDBLTBATCH, DWORD, DWORD) override;
  HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE) override;
  HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID, LPDDENUMSURFACESCALLBACK) override;
  HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK) override;
  HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD) override;
  HRESULT STDMETHODCALLTYPE GetClipper(LPDIRECTDRAWCLIPPER*) override;
  HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD) override;
  HRESULT STDMETHODCALLTYPE GetOverlayPosition(LPLONG, LPLONG) override;
  HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE*) override;
  HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW, LPDDSURFACEDESC) override;
  HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER) override;
  HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG, LONG) override;
  HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD,
                                          LPDDOVERLAYFX) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlayDisplay(DWORD) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE) override;

 private:
  Surface(DirectDraw* owner, const SurfaceFormat& format, int width, int height, SurfaceRole role,
          DWORD caps);
  ~Surface();

  HRESULT Unsupported(const char* method);
  HRESULT CopyFrom(Surface& source, DWORD x, DWORD y, const RECT& rect, DWORD flags);
  void Describe(DDSURFACEDESC* desc) const;  // with the lock held
  bool OnScreen() const;
  void TellPiece(const Surface& from, DWORD x, DWORD y, const RECT& rect) const;
  void ChangedOnScreen() const;
  void FreePixels();

  DirectDraw* const owner_;
  const SurfaceFormat format_;
  const int width_, height_;
  const SurfaceRole role_;
  const DWORD caps_;
  Surface* attached_ = nullptr;  // front: its back buffer; back buffer: its front

  std::atomic<ULONG> references_{1};
  std::atomic<bool> zombie_{false};

  // Guards everything below, the pixels above all.
  mutable std::mutex mutex_;
  int pitch_ = 0;
  PixelMemory pixels_;
  SDL_Surface* sdl_ = nullptr;
  bool locked_ = false;
  HDC dc_ = nullptr;
  std::optional<DWORD> sourceKey_, destKey_;
  bool sdlKeyOn_ = false;  // the colour key SDL's blitter uses now
  DWORD sdlKey_ = 0;
  OpaqueSpans spans_;  // of keyed blits from this surface; cleared when it changes
};

}  // namespace standin::ddraw
