#include "display/GuardedSurface.h"

#include "display/DisplayAccess.h"

// Runs the call on the surface while the display may be used.
#define GUARDED_CALL(call)                           \
  DisplayAccess access;                              \
  IDirectDrawSurface* surface = *surface_;           \
  if (!access || !surface) return DDERR_SURFACELOST; \
  return surface->call

HRESULT STDMETHODCALLTYPE GuardedSurface::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE GuardedSurface::AddAttachedSurface(LPDIRECTDRAWSURFACE a) {
  GUARDED_CALL(AddAttachedSurface(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::AddOverlayDirtyRect(LPRECT a) {
  GUARDED_CALL(AddOverlayDirtyRect(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::Blt(LPRECT a, LPDIRECTDRAWSURFACE b, LPRECT c, DWORD d,
                                              LPDDBLTFX e) {
  GUARDED_CALL(Blt(a, b, c, d, e));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::BltBatch(LPDDBLTBATCH a, DWORD b, DWORD c) {
  GUARDED_CALL(BltBatch(a, b, c));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::BltFast(DWORD a, DWORD b, LPDIRECTDRAWSURFACE c, LPRECT d,
                                                  DWORD e) {
  GUARDED_CALL(BltFast(a, b, c, d, e));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::DeleteAttachedSurface(DWORD a, LPDIRECTDRAWSURFACE b) {
  GUARDED_CALL(DeleteAttachedSurface(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::EnumAttachedSurfaces(LPVOID a,
                                                               LPDDENUMSURFACESCALLBACK b) {
  GUARDED_CALL(EnumAttachedSurfaces(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::EnumOverlayZOrders(DWORD a, LPVOID b,
                                                             LPDDENUMSURFACESCALLBACK c) {
  GUARDED_CALL(EnumOverlayZOrders(a, b, c));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::Flip(LPDIRECTDRAWSURFACE a, DWORD b) {
  GUARDED_CALL(Flip(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetAttachedSurface(LPDDSCAPS a, LPDIRECTDRAWSURFACE* b) {
  GUARDED_CALL(GetAttachedSurface(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetBltStatus(DWORD a) { GUARDED_CALL(GetBltStatus(a)); }

HRESULT STDMETHODCALLTYPE GuardedSurface::GetCaps(LPDDSCAPS a) { GUARDED_CALL(GetCaps(a)); }

HRESULT STDMETHODCALLTYPE GuardedSurface::GetClipper(LPDIRECTDRAWCLIPPER* a) {
  GUARDED_CALL(GetClipper(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetColorKey(DWORD a, LPDDCOLORKEY b) {
  GUARDED_CALL(GetColorKey(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetDC(HDC* a) { GUARDED_CALL(GetDC(a)); }

HRESULT STDMETHODCALLTYPE GuardedSurface::GetFlipStatus(DWORD a) { GUARDED_CALL(GetFlipStatus(a)); }

HRESULT STDMETHODCALLTYPE GuardedSurface::GetOverlayPosition(LPLONG a, LPLONG b) {
  GUARDED_CALL(GetOverlayPosition(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetPalette(LPDIRECTDRAWPALETTE* a) {
  GUARDED_CALL(GetPalette(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetPixelFormat(LPDDPIXELFORMAT a) {
  GUARDED_CALL(GetPixelFormat(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::GetSurfaceDesc(LPDDSURFACEDESC a) {
  GUARDED_CALL(GetSurfaceDesc(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::Initialize(LPDIRECTDRAW a, LPDDSURFACEDESC b) {
  GUARDED_CALL(Initialize(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::IsLost() { GUARDED_CALL(IsLost()); }

HRESULT STDMETHODCALLTYPE GuardedSurface::Lock(LPRECT a, LPDDSURFACEDESC b, DWORD c, HANDLE d) {
  GUARDED_CALL(Lock(a, b, c, d));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::ReleaseDC(HDC a) { GUARDED_CALL(ReleaseDC(a)); }

HRESULT STDMETHODCALLTYPE GuardedSurface::Restore() { GUARDED_CALL(Restore()); }

HRESULT STDMETHODCALLTYPE GuardedSurface::SetClipper(LPDIRECTDRAWCLIPPER a) {
  GUARDED_CALL(SetClipper(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::SetColorKey(DWORD a, LPDDCOLORKEY b) {
  GUARDED_CALL(SetColorKey(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::SetOverlayPosition(LONG a, LONG b) {
  GUARDED_CALL(SetOverlayPosition(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::SetPalette(LPDIRECTDRAWPALETTE a) {
  GUARDED_CALL(SetPalette(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::Unlock(LPVOID a) { GUARDED_CALL(Unlock(a)); }

HRESULT STDMETHODCALLTYPE GuardedSurface::UpdateOverlay(LPRECT a, LPDIRECTDRAWSURFACE b, LPRECT c,
                                                        DWORD d, LPDDOVERLAYFX e) {
  GUARDED_CALL(UpdateOverlay(a, b, c, d, e));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::UpdateOverlayDisplay(DWORD a) {
  GUARDED_CALL(UpdateOverlayDisplay(a));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::UpdateOverlayZOrder(DWORD a, LPDIRECTDRAWSURFACE b) {
  GUARDED_CALL(UpdateOverlayZOrder(a, b));
}
