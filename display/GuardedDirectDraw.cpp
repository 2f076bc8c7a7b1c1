/*
 * Forwards DirectDraw calls to the real object, one lock hold for each call. GUARDED_CALL builds
 * the DisplayAccess first and only then reads the pointer through directDraw_, so a pointer that
 * ReleaseDisplay has cleared is seen as null; the access lasts until the forwarded call has
 * returned. A null pointer gives DDERR_SURFACELOST just as a begun release does, so callers cannot
 * tell the two apart. CreateSurface spells the same steps out because it must still wrap its
 * result under the lock.
 */
#include "display/GuardedDirectDraw.h"

#include "display/DisplayAccess.h"

// Runs the call on the object while the display may be used.
#define GUARDED_CALL(call)                              \
  DisplayAccess access;                                 \
  IDirectDraw* directDraw = *directDraw_;               \
  if (!access || !directDraw) return DDERR_SURFACELOST; \
  return directDraw->call

// Refuses every interface, IUnknown included, and clears the result so that a caller who ignores
// the code finds null. The real object is not touched, so no access is needed.
HRESULT STDMETHODCALLTYPE GuardedDirectDraw::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::Compact() { GUARDED_CALL(Compact()); }

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::CreateClipper(DWORD a, LPDIRECTDRAWCLIPPER* b,
                                                           IUnknown* c) {
  GUARDED_CALL(CreateClipper(a, b, c));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::CreatePalette(DWORD a, LPPALETTEENTRY b,
                                                           LPDIRECTDRAWPALETTE* c, IUnknown* d) {
  GUARDED_CALL(CreatePalette(a, b, c, d));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::CreateSurface(LPDDSURFACEDESC a,
                                                           LPDIRECTDRAWSURFACE* b, IUnknown* c) {
  DisplayAccess access;
  IDirectDraw* directDraw = *directDraw_;
  if (!access || !directDraw) return DDERR_SURFACELOST;
  HRESULT result = directDraw->CreateSurface(a, b, c);
  // Only a surface that was really made is wrapped; after a failure *b stays as the platform left
  // it.
  if (result == DD_OK && b && *b) {
    // The list holds pointers, so its growth moves those and not the guards: the address handed
    // out, which is also the one the guard registered for Unwrap, stays valid. Calling Release on
    // the guard does not take it off the list.
    surfaces_.push_back(std::make_unique<GuardedSurface>(*b));
    *b = surfaces_.back().get();
  }
  return result;
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::DuplicateSurface(LPDIRECTDRAWSURFACE a,
                                                              LPDIRECTDRAWSURFACE* b) {
  // A duplicate would be a surface outside the guard.
  (void)a;
  if (b) *b = nullptr;
  return DDERR_UNSUPPORTED;
}

// The callback runs inside the call and so with the lock held. It may make guarded calls itself,
// since the lock is recursive, but a slow one delays the release.
HRESULT STDMETHODCALLTYPE GuardedDirectDraw::EnumDisplayModes(DWORD a, LPDDSURFACEDESC b, LPVOID c,
                                                              LPDDENUMMODESCALLBACK d) {
  GUARDED_CALL(EnumDisplayModes(a, b, c, d));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::EnumSurfaces(DWORD a, LPDDSURFACEDESC b, LPVOID c,
                                                          LPDDENUMSURFACESCALLBACK d) {
  GUARDED_CALL(EnumSurfaces(a, b, c, d));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::FlipToGDISurface() {
  GUARDED_CALL(FlipToGDISurface());
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetCaps(LPDDCAPS a, LPDDCAPS b) {
  GUARDED_CALL(GetCaps(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetDisplayMode(LPDDSURFACEDESC a) {
  GUARDED_CALL(GetDisplayMode(a));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetFourCCCodes(LPDWORD a, LPDWORD b) {
  GUARDED_CALL(GetFourCCCodes(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetGDISurface(LPDIRECTDRAWSURFACE* a) {
  // The surface handed out would be outside the guard.
  if (a) *a = nullptr;
  return DDERR_UNSUPPORTED;
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetMonitorFrequency(LPDWORD a) {
  GUARDED_CALL(GetMonitorFrequency(a));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetScanLine(LPDWORD a) {
  GUARDED_CALL(GetScanLine(a));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::GetVerticalBlankStatus(LPBOOL a) {
  GUARDED_CALL(GetVerticalBlankStatus(a));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::Initialize(GUID* a) { GUARDED_CALL(Initialize(a)); }

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::RestoreDisplayMode() {
  GUARDED_CALL(RestoreDisplayMode());
}

// The platform may send messages to the window from inside this call, while the lock is held.
// BeginRelease polls and handles them instead of blocking, which lets the call finish.
HRESULT STDMETHODCALLTYPE GuardedDirectDraw::SetCooperativeLevel(HWND a, DWORD b) {
  GUARDED_CALL(SetCooperativeLevel(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedDirectDraw::SetDisplayMode(DWORD a, DWORD b, DWORD c) {
  GUARDED_CALL(SetDisplayMode(a, b, c));
}

// A blocking wait keeps the lock until the blank comes, so a release may have to wait that long.
HRESULT STDMETHODCALLTYPE GuardedDirectDraw::WaitForVerticalBlank(DWORD a, HANDLE b) {
  GUARDED_CALL(WaitForVerticalBlank(a, b));
}
