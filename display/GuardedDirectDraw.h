// A stand-in for the full-screen display's DirectDraw object that the
// display thread works through while Escape may release the display at any
// moment: each call is made under the display's access and only while the
// release has not begun; afterwards every call fails with
// DDERR_SURFACELOST and touches nothing. A surface that it creates comes
// wrapped in a GuardedSurface of its own, which lives as long as this object
// (the surface itself goes with the DirectDraw object, as on the platform).
#pragma once

#include <ddraw.h>

#include <memory>
#include <vector>

#include "display/GuardedSurface.h"

class GuardedDirectDraw final : public IDirectDraw {
 public:
  // `directDraw` is the place of the object's pointer (g_directDraw), read
  // afresh under the access at each call.
  explicit GuardedDirectDraw(IDirectDraw* const* directDraw) : directDraw_(directDraw) {}
  virtual ~GuardedDirectDraw() = default;
  GuardedDirectDraw(const GuardedDirectDraw&) = delete;
  GuardedDirectDraw& operator=(const GuardedDirectDraw&) = delete;

  // On its user's stack: references are not counted, and no other interface
  // is handed out, which would bypass it.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Compact() override;
  HRESULT STDMETHODCALLTYPE CreateClipper(DWORD a, LPDIRECTDRAWCLIPPER* b, IUnknown* c) override;
  HRESULT STDMETHODCALLTYPE CreatePalette(DWORD a, LPPALETTEENTRY b, LPDIRECTDRAWPALETTE* c,
                                          IUnknown* d) override;
  HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC a, LPDIRECTDRAWSURFACE* b,
                                          IUnknown* c) override;
  HRESULT STDMETHODCALLTYPE DuplicateSurface(LPDIRECTDRAWSURFACE a,
                                             LPDIRECTDRAWSURFACE* b) override;
  HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD a, LPDDSURFACEDESC b, LPVOID c,
                                             LPDDENUMMODESCALLBACK d) override;
  HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD a, LPDDSURFACEDESC b, LPVOID c,
                                         LPDDENUMSURFACESCALLBACK d) override;
  HRESULT STDMETHODCALLTYPE FlipToGDISurface() override;
  HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS a, LPDDCAPS b) override;
  HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC a) override;
  HRESULT STDMETHODCALLTYPE GetFourCCCodes(LPDWORD a, LPDWORD b) override;
  HRESULT STDMETHODCALLTYPE GetGDISurface(LPDIRECTDRAWSURFACE* a) override;
  HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD a) override;
  HRESULT STDMETHODCALLTYPE GetScanLine(LPDWORD a) override;
  HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(LPBOOL a) override;
  HRESULT STDMETHODCALLTYPE Initialize(GUID* a) override;
  HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override;
  HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND a, DWORD b) override;
  HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD a, DWORD b, DWORD c) override;
  HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD a, HANDLE b) override;

 private:
  IDirectDraw* const* directDraw_;
  std::vector<std::unique_ptr<GuardedSurface>> surfaces_;
};
