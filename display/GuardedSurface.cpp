/*
 * Forwards surface calls to the real surface under the display's lock. Every method reaches it
 * through surface_, which points either at a pointer kept elsewhere or at the guard's own owned_.
 * Single calls hold the lock until they return; GetDC and Lock keep it and count it in held_, and
 * ReleaseDC and Unlock give it back, which must happen on the same thread because a recursive
 * mutex belongs to its thread. A registry of living guards lets Unwrap replace a guard passed as
 * an argument by its real surface.
 */
#include "display/GuardedSurface.h"

#include <mutex>
#include <unordered_set>

#include "display/DisplayAccess.h"

namespace {

// The guards alive, so that one handed in as another surface of a call is
// recognised.
std::mutex g_guardsLock;
// Addresses are only compared here, never followed, so any surface pointer can be looked up.
std::unordered_set<const IDirectDrawSurface*> g_guards;

}  // namespace

// The place pointed at must outlive the guard, since it is read again at each call.
GuardedSurface::GuardedSurface(IDirectDrawSurface* const* surface) : surface_(surface) {
  std::lock_guard<std::mutex> lock(g_guardsLock);
  g_guards.insert(this);
}

// The release does not clear owned_, so once it has begun the access check alone keeps calls off
// this surface.
GuardedSurface::GuardedSurface(IDirectDrawSurface* surface) : owned_(surface), surface_(&owned_) {
  std::lock_guard<std::mutex> lock(g_guardsLock);
  g_guards.insert(this);
}

// Without the removal, a real surface later made at the same address would be taken for a guard
// and wrongly cast.
GuardedSurface::~GuardedSurface() {
  std::lock_guard<std::mutex> lock(g_guardsLock);
  g_guards.erase(this);
}

// The registry is asked before the cast, because casting a surface that is no guard would be
// undefined. For example, a guard over g_backBuffer gives the value of g_backBuffer, a bare
// surface gives itself, and null gives null.
IDirectDrawSurface* GuardedSurface::Unwrap(IDirectDrawSurface* surface) {
  {
    std::lock_guard<std::mutex> lock(g_guardsLock);
    if (!surface || !g_guards.count(surface)) return surface;
  }
  // Read after g_guardsLock is given back: this pointer is protected by the display's lock, which
  // the caller holds.
  return *static_cast<GuardedSurface*>(surface)->surface_;
}

// GUARDED_CALL places its argument in the final return, so U runs only after the access has been
// granted.
#define U(surface) GuardedSurface::Unwrap(surface)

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
  GUARDED_CALL(AddAttachedSurface(U(a)));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::AddOverlayDirtyRect(LPRECT a) {
  GUARDED_CALL(AddOverlayDirtyRect(a));
}

// The source may be null, as for a colour fill, and U passes that on.
HRESULT STDMETHODCALLTYPE GuardedSurface::Blt(LPRECT a, LPDIRECTDRAWSURFACE b, LPRECT c, DWORD d,
                                              LPDDBLTFX e) {
  GUARDED_CALL(Blt(a, U(b), c, d, e));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::BltBatch(LPDDBLTBATCH a, DWORD b, DWORD c) {
  GUARDED_CALL(BltBatch(a, b, c));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::BltFast(DWORD a, DWORD b, LPDIRECTDRAWSURFACE c, LPRECT d,
                                                  DWORD e) {
  GUARDED_CALL(BltFast(a, b, U(c), d, e));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::DeleteAttachedSurface(DWORD a, LPDIRECTDRAWSURFACE b) {
  GUARDED_CALL(DeleteAttachedSurface(a, U(b)));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::EnumAttachedSurfaces(LPVOID a,
                                                               LPDDENUMSURFACESCALLBACK b) {
  GUARDED_CALL(EnumAttachedSurfaces(a, b));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::EnumOverlayZOrders(DWORD a, LPVOID b,
                                                             LPDDENUMSURFACESCALLBACK c) {
  GUARDED_CALL(EnumOverlayZOrders(a, b, c));
}

// A null target, meaning the next surface of the chain, stays null. With DDFLIP_WAIT the lock is
// held through the wait.
HRESULT STDMETHODCALLTYPE GuardedSurface::Flip(LPDIRECTDRAWSURFACE a, DWORD b) {
  GUARDED_CALL(Flip(U(a), b));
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

// Not a GUARDED_CALL, whose access would end on return while the caller still draws on the device
// context. Success leaves exactly one lock hold behind; a failure or a missing surface leaves
// none.
HRESULT STDMETHODCALLTYPE GuardedSurface::GetDC(HDC* a) {
  if (!display_access::TakeAccess()) return DDERR_SURFACELOST;
  IDirectDrawSurface* surface = *surface_;
  HRESULT result = surface ? surface->GetDC(a) : DDERR_SURFACELOST;
  if (result == DD_OK)
    ++held_;  // until ReleaseDC
  else
    display_access::LeaveAccess();
  return result;
}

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

// Keeps the access as GetDC does and shares its counter. If two rectangles are locked in turn,
// held_ goes to 2 and the mutex is held twice, so the release can proceed only after both Unlock
// calls.
HRESULT STDMETHODCALLTYPE GuardedSurface::Lock(LPRECT a, LPDDSURFACEDESC b, DWORD c, HANDLE d) {
  if (!display_access::TakeAccess()) return DDERR_SURFACELOST;
  IDirectDrawSurface* surface = *surface_;
  HRESULT result = surface ? surface->Lock(a, b, c, d) : DDERR_SURFACELOST;
  if (result == DD_OK)
    ++held_;  // until Unlock
  else
    display_access::LeaveAccess();
  return result;
}

HRESULT STDMETHODCALLTYPE GuardedSurface::ReleaseDC(HDC a) {
  // With nothing held there is no access to give back, so the call goes through as an ordinary one
  // and the platform judges it.
  if (held_ == 0) {
    GUARDED_CALL(ReleaseDC(a));
  }
  // Given back even when the release has begun meanwhile: it waits for this.
  HRESULT result = (*surface_)->ReleaseDC(a);
  // The hold is given up whatever the result, so a failed call does not block the release for
  // good.
  --held_;
  display_access::LeaveAccess();
  return result;
}

// Once the release has begun this keeps failing with DDERR_SURFACELOST, so a loop that restores
// until DD_OK needs another way out, such as display_access::Released().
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

HRESULT STDMETHODCALLTYPE GuardedSurface::Unlock(LPVOID a) {
  if (held_ == 0) {
    GUARDED_CALL(Unlock(a));
  }
  // No access is asked for and no null check is needed: the hold taken by Lock keeps
  // ReleaseDisplay from clearing the pointer, while a GUARDED_CALL would refuse once the release
  // had begun and leave the memory locked.
  HRESULT result = (*surface_)->Unlock(a);
  --held_;
  // Last, because the main thread may release the surface as soon as the final hold is gone.
  display_access::LeaveAccess();
  return result;
}

HRESULT STDMETHODCALLTYPE GuardedSurface::UpdateOverlay(LPRECT a, LPDIRECTDRAWSURFACE b, LPRECT c,
                                                        DWORD d, LPDDOVERLAYFX e) {
  GUARDED_CALL(UpdateOverlay(a, U(b), c, d, e));
}

HRESULT STDMETHODCALLTYPE GuardedSurface::UpdateOverlayDisplay(DWORD a) {
  GUARDED_CALL(UpdateOverlayDisplay(a));
}

// The reference surface is unwrapped as well; orders that need none may pass null.
HRESULT STDMETHODCALLTYPE GuardedSurface::UpdateOverlayZOrder(DWORD a, LPDIRECTDRAWSURFACE b) {
  GUARDED_CALL(UpdateOverlayZOrder(a, U(b)));
}
