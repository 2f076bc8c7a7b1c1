// A stand-in for a surface of the full-screen display (the primary surface,
// the back buffer, a surface made from the DirectDraw object) that the
// display thread draws through while Escape may release the display at any
// moment: every call is made under the display's access and only while the
// release has not begun, so a call never overlaps the release and none
// reaches a released surface. Afterwards each call fails with
// DDERR_SURFACELOST and touches nothing. The access is held only for the
// length of a call, so that whatever the caller does between calls (reading
// a file, say) never holds the release up; a device context (GetDC to
// ReleaseDC) and a lock of the surface's memory (Lock to Unlock) hold it
// until they are given back, since the release must not take the surface
// from under them.
#pragma once

#include <ddraw.h>

class GuardedSurface final : public IDirectDrawSurface {
 public:
  // `surface` is the place of the surface pointer (g_primarySurface), read
  // afresh under the access at each call.
  explicit GuardedSurface(IDirectDrawSurface* const* surface);
  // A guard that holds `surface` itself (a surface made from the DirectDraw
  // object, which goes with that object: the guard never releases it).
  explicit GuardedSurface(IDirectDrawSurface* surface);
  virtual ~GuardedSurface();
  GuardedSurface(const GuardedSurface&) = delete;
  GuardedSurface& operator=(const GuardedSurface&) = delete;

  // The surface behind `surface` when it is a guard, else `surface` itself:
  // what the platform is handed as another surface of a call. Under the
  // display's access.
  static IDirectDrawSurface* Unwrap(IDirectDrawSurface* surface);

  // The guard lives on its user's stack: references are not counted, and it
  // hands out no other interface, which would bypass it.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE a) override;
  HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT a) override;
  HRESULT STDMETHODCALLTYPE Blt(LPRECT a, LPDIRECTDRAWSURFACE b, LPRECT c, DWORD d,
                                LPDDBLTFX e) override;
  HRESULT STDMETHODCALLTYPE BltBatch(LPDDBLTBATCH a, DWORD b, DWORD c) override;
  HRESULT STDMETHODCALLTYPE BltFast(DWORD a, DWORD b, LPDIRECTDRAWSURFACE c, LPRECT d,
                                    DWORD e) override;
  HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD a, LPDIRECTDRAWSURFACE b) override;
  HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID a, LPDDENUMSURFACESCALLBACK b) override;
  HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD a, LPVOID b,
                                               LPDDENUMSURFACESCALLBACK c) override;
  HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE a, DWORD b) override;
  HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS a, LPDIRECTDRAWSURFACE* b) override;
  HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD a) override;
  HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS a) override;
  HRESULT STDMETHODCALLTYPE GetClipper(LPDIRECTDRAWCLIPPER* a) override;
  HRESULT STDMETHODCALLTYPE GetColorKey(DWORD a, LPDDCOLORKEY b) override;
  HRESULT STDMETHODCALLTYPE GetDC(HDC* a) override;
  HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD a) override;
  HRESULT STDMETHODCALLTYPE GetOverlayPosition(LPLONG a, LPLONG b) override;
  HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE* a) override;
  HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT a) override;
  HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC a) override;
  HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW a, LPDDSURFACEDESC b) override;
  HRESULT STDMETHODCALLTYPE IsLost() override;
  HRESULT STDMETHODCALLTYPE Lock(LPRECT a, LPDDSURFACEDESC b, DWORD c, HANDLE d) override;
  HRESULT STDMETHODCALLTYPE ReleaseDC(HDC a) override;
  HRESULT STDMETHODCALLTYPE Restore() override;
  HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER a) override;
  HRESULT STDMETHODCALLTYPE SetColorKey(DWORD a, LPDDCOLORKEY b) override;
  HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG a, LONG b) override;
  HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE a) override;
  HRESULT STDMETHODCALLTYPE Unlock(LPVOID a) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT a, LPDIRECTDRAWSURFACE b, LPRECT c, DWORD d,
                                          LPDDOVERLAYFX e) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlayDisplay(DWORD a) override;
  HRESULT STDMETHODCALLTYPE UpdateOverlayZOrder(DWORD a, LPDIRECTDRAWSURFACE b) override;

 private:
  IDirectDrawSurface* owned_ = nullptr;
  IDirectDrawSurface* const* surface_;
  // Device contexts and locks handed out and not yet given back; each holds
  // the display's access.
  int held_ = 0;
};
