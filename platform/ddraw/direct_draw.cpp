/*
 * Implements the DirectDraw object that a program gets from DirectDrawCreate. It answers display
 * mode queries, creates primary, flippable and off-screen surfaces, and refuses the remaining
 * calls as unsupported. SetCooperativeLevel has to succeed before CreateSurface, because the
 * stored level decides whether surfaces may be made and exclusive mode whether a flip chain may
 * be. The object lists the surfaces it creates under its own mutex, and destroys those still
 * listed when its last reference goes. Which object holds exclusive mode is shared by all of them
 * under a separate global lock; the two locks are taken in turn, never nested.
 */
#include "ddraw/direct_draw.h"

#include <cstring>

#include "ddraw/interface_ids.h"
#include "ddraw/reports.h"
#include "ddraw/surface.h"
#include "ddraw/surface_format.h"
#include "desktop/desktop.h"
#include "ddraw/exclusive_mode.h"

namespace standin::ddraw {
namespace {

// Goes first in a method that returns HRESULT, so that a call on a released object that was kept
// is recorded before any other member is touched. AddRef and Release write the check out
// themselves because they return a count of 0 instead.
#define ZOMBIE_GUARD(method) \
  if (zombie_) return RecordZombieCall(this, method)

// Which DirectDraw object holds exclusive mode, if any.
std::mutex g_exclusiveLock;
// Guarded by g_exclusiveLock. It is a plain pointer that holds no reference, so LeaveExclusive has
// to clear it before the object goes away.
DirectDraw* g_exclusiveOwner = nullptr;

constexpr DWORD kVideoMemory = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;

}  // namespace

// Answers for IUnknown and IDirectDraw with this same object and one more reference, which the
// caller must release. Any other interface sets the result to null.
HRESULT DirectDraw::QueryInterface(REFIID riid, void** object) {
  ZOMBIE_GUARD("QueryInterface");
  if (!object) return E_POINTER;
  if (SameIid(riid, kIidUnknown) || SameIid(riid, kIidDirectDraw)) {
    AddRef();
    *object = static_cast<IDirectDraw*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DirectDraw::AddRef() {
  if (zombie_) {
    RecordZombieCall(this, "AddRef");
    return 0;
  }
  return ++references_;
}

ULONG DirectDraw::Release() {
  if (zombie_) {
    RecordZombieCall(this, "Release");
    return 0;
  }
  // The count is kept in a local because Destroy may delete this object, after which no member can
  // be read.
  ULONG left = --references_;
  if (left == 0) Destroy();
  return left;
}

void DirectDraw::Destroy() {
  // Its surfaces go with it, as on the platform, then exclusive mode.
  std::vector<Surface*> surfaces;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the whole list out under the lock lets the surfaces be destroyed with the mutex free.
    surfaces.swap(surfaces_);
  }
  for (Surface* surface : surfaces) surface->Destroy();
  LeaveExclusive();
  RecordDirectDrawRelease(this);
  if (KeepingZombies()) {
    // A kept object stays allocated with the flag set, so a late call through an old pointer
    // reaches the zombie check rather than freed memory.
    zombie_ = true;
    KeepZombie(this);
  } else {
    delete this;
  }
}

// Does nothing unless this object is in exclusive mode, so callers need not check first. The state
// is cleared and the window copied under the lock, but the window is restored only after both
// locks are released.
void DirectDraw::LeaveExclusive() {
  HWND window;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!exclusive_) return;
    exclusive_ = false;
    window = window_;
  }
  {
    std::lock_guard<std::mutex> lock(g_exclusiveLock);
    if (g_exclusiveOwner == this) g_exclusiveOwner = nullptr;
  }
  LeaveExclusiveMode(window);
}

// Takes the surface off the list before destroying it, so that Destroy cannot reach it a second
// time. The mutex is released before the surface's own Destroy runs.
void DirectDraw::SurfaceReleased(Surface* surface) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = surfaces_.begin(); it != surfaces_.end(); ++it) {
      if (*it == surface) {
        surfaces_.erase(it);
        break;
      }
    }
  }
  surface->Destroy();
}

void DirectDraw::Adopt(Surface* surface) {
  std::lock_guard<std::mutex> lock(mutex_);
  surfaces_.push_back(surface);
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  ZOMBIE_GUARD("SetCooperativeLevel");
  const bool normal = flags & DDSCL_NORMAL;
  const bool exclusive = flags & DDSCL_EXCLUSIVE;
  // The test below refuses normal with exclusive, neither of them, and full screen without
  // exclusive or the reverse. For example, DDSCL_NORMAL with DDSCL_FULLSCREEN passes the first
  // half but fails the second, as exclusive is false and fullScreen true.
  const bool fullScreen = flags & DDSCL_FULLSCREEN;
  // Exclusive and full screen go together, and never with normal.
  if (normal == exclusive || exclusive != fullScreen) return DDERR_INVALIDPARAMS;
  if (normal) {
    LeaveExclusive();
    std::lock_guard<std::mutex> lock(mutex_);
    level_ = flags;
    window_ = window;
    return DD_OK;
  }
  if (!window) return DDERR_INVALIDPARAMS;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Asking again for the same window only updates the flags; the screen is not switched again.
    if (exclusive_ && window_ == window) {
      level_ = flags;
      return DD_OK;
    }
  }
  {
    std::lock_guard<std::mutex> lock(g_exclusiveLock);
    if (g_exclusiveOwner && g_exclusiveOwner != this) return DDERR_EXCLUSIVEMODEALREADYSET;
    // Claimed before the switch starts, so that another object asking meanwhile is refused. A
    // failed switch gives the claim back below.
    g_exclusiveOwner = this;
  }
  LeaveExclusive();  // from another window
  {
    std::lock_guard<std::mutex> lock(g_exclusiveLock);
    // LeaveExclusive clears the owner if this object was exclusive on another window, so the claim
    // is made again.
    g_exclusiveOwner = this;
  }
  // Carried out by the window's own thread while this one waits: no lock
  // may be held meanwhile.
  HRESULT result = EnterExclusiveMode(window);
  if (FAILED(result)) {
    std::lock_guard<std::mutex> lock(g_exclusiveLock);
    if (g_exclusiveOwner == this) g_exclusiveOwner = nullptr;
    return result;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  exclusive_ = true;
  window_ = window;
  level_ = flags;
  return DD_OK;
}

HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                  IUnknown* outer) {
  ZOMBIE_GUARD("CreateSurface");
  // Cleared before the other checks, so a caller that passed a valid pointer finds null after any
  // later failure.
  if (surface) *surface = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  bool exclusive;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A successful SetCooperativeLevel always stores a nonzero level, so zero means none has
    // succeeded yet.
    if (!level_) return DDERR_NOCOOPERATIVELEVELSET;
    exclusive = exclusive_;
  }
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  const desktop::DesktopMode mode = desktop::CurrentDesktopMode();

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (caps & DDSCAPS_FLIP) {
      if (!(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT))
        return DDERR_INVALIDCAPS;
      if (!desc->dwBackBufferCount) return DDERR_INVALIDPARAMS;
      if (!exclusive) return DDERR_NOEXCLUSIVEMODE;
      // One back buffer is all the program asks for.
      if (desc->dwBackBufferCount != 1) return DDERR_UNSUPPORTED;
      return CreateFlipChain(surface);
    }
    // A primary surface takes its size and format from the desktop; any width, height or pixel
    // format in the description is ignored.
    Surface* primary =
        Surface::Create(this, DisplayFormat(), mode.width, mode.height, SurfaceRole::kPrimary,
                        DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | kVideoMemory);
    if (!primary) return DDERR_OUTOFMEMORY;
    Adopt(primary);
    if (exclusive) primary->ShowOnScreen();
    *surface = primary;
    return DD_OK;
  }

  if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER))
    return DDERR_INVALIDCAPS;
  // Both sizes must be given and nonzero, and must fit the int they are cast to below.
  if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
      !desc->dwWidth || !desc->dwHeight || desc->dwWidth > 0x7FFFFFFF ||
      desc->dwHeight > 0x7FFFFFFF)
    return DDERR_INVALIDPARAMS;
  SurfaceFormat format = DisplayFormat();
  if ((desc->dwFlags & DDSD_PIXELFORMAT) && !FormatFromDescription(desc->ddpfPixelFormat, &format))
    return DDERR_INVALIDPIXELFORMAT;
  // DirectDraw decides where a surface lives unless asked for system memory.
  const DWORD placement = (caps & DDSCAPS_SYSTEMMEMORY) ? DDSCAPS_SYSTEMMEMORY : kVideoMemory;
  // The caller's placement bits are replaced by the chosen one. With no caps at all the surface
  // reports video memory and local video memory; if system memory is asked for together with video
  // memory, system memory wins.
  const DWORD reported = (caps & ~(DDSCAPS_SYSTEMMEMORY | kVideoMemory)) | placement;
  Surface* created =
      Surface::Create(this, format, static_cast<int>(desc->dwWidth),
                      static_cast<int>(desc->dwHeight), SurfaceRole::kOffscreen, reported);
  if (!created) return DDERR_OUTOFMEMORY;
  Adopt(created);
  *surface = created;
  return DD_OK;
}

// Builds a front and a back surface of the desktop's size and returns the front. Only the front is
// adopted; the back is reached through it by Attach.
HRESULT DirectDraw::CreateFlipChain(LPDIRECTDRAWSURFACE* surface) {
  const desktop::DesktopMode mode = desktop::CurrentDesktopMode();
  const SurfaceFormat format = DisplayFormat();
  const DWORD chain = DDSCAPS_FLIP | DDSCAPS_COMPLEX | kVideoMemory;
  Surface* front =
      Surface::Create(this, format, mode.width, mode.height, SurfaceRole::kFront,
                      chain | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE);
  Surface* back = front ? Surface::Create(this, format, mode.width, mode.height, SurfaceRole::kBack,
                                          chain | DDSCAPS_BACKBUFFER)
                        : nullptr;
  if (!back) {
    // The front is not yet in the list, so it has to be destroyed here or nothing would free it.
    if (front) front->Destroy();
    return DDERR_OUTOFMEMORY;
  }
  front->Attach(back);
  Adopt(front);
  front->ShowOnScreen();
  *surface = front;
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(LPDDSURFACEDESC desc) {
  ZOMBIE_GUARD("GetDisplayMode");
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  const desktop::DesktopMode mode = desktop::CurrentDesktopMode();
  const SurfaceFormat format = DisplayFormat();
  // The size was checked first because this wipes it too; it is then filled in again.
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  desc->dwWidth = static_cast<DWORD>(mode.width);
  desc->dwHeight = static_cast<DWORD>(mode.height);
  // Bytes per row without padding: 1024 pixels at 32 bits give 1024 * 4 = 4096.
  desc->lPitch = mode.width * (format.bitsPerPixel / 8);
  desc->dwRefreshRate = 60;
  desc->ddpfPixelFormat = format.description;
  return DD_OK;
}

// Shared by the methods below, which ignore their arguments and leave output parameters untouched.
// The name is passed on so that a call on a kept, released object is recorded under the method the
// program called.
HRESULT DirectDraw::Unsupported(const char* method) {
  ZOMBIE_GUARD(method);
  return DDERR_UNSUPPORTED;
}

HRESULT DirectDraw::Compact() { return Unsupported("Compact"); }
HRESULT DirectDraw::CreateClipper(DWORD, LPDIRECTDRAWCLIPPER*, IUnknown*) {
  return Unsupported("CreateClipper");
}
HRESULT DirectDraw::CreatePalette(DWORD, LPPALETTEENTRY, LPDIRECTDRAWPALETTE*, IUnknown*) {
  return Unsupported("CreatePalette");
}
HRESULT DirectDraw::DuplicateSurface(LPDIRECTDRAWSURFACE, LPDIRECTDRAWSURFACE*) {
  return Unsupported("DuplicateSurface");
}
HRESULT DirectDraw::EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMMODESCALLBACK) {
  return Unsupported("EnumDisplayModes");
}
HRESULT DirectDraw::EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMSURFACESCALLBACK) {
  return Unsupported("EnumSurfaces");
}
HRESULT DirectDraw::FlipToGDISurface() { return Unsupported("FlipToGDISurface"); }
HRESULT DirectDraw::GetCaps(LPDDCAPS, LPDDCAPS) { return Unsupported("GetCaps"); }
HRESULT DirectDraw::GetFourCCCodes(LPDWORD, LPDWORD) { return Unsupported("GetFourCCCodes"); }
HRESULT DirectDraw::GetGDISurface(LPDIRECTDRAWSURFACE*) { return Unsupported("GetGDISurface"); }
HRESULT DirectDraw::GetMonitorFrequency(LPDWORD) { return Unsupported("GetMonitorFrequency"); }
HRESULT DirectDraw::GetScanLine(LPDWORD) { return Unsupported("GetScanLine"); }
HRESULT DirectDraw::GetVerticalBlankStatus(LPBOOL) { return Unsupported("GetVerticalBlankStatus"); }
HRESULT DirectDraw::Initialize(GUID*) { return Unsupported("Initialize"); }
HRESULT DirectDraw::RestoreDisplayMode() { return Unsupported("RestoreDisplayMode"); }
HRESULT DirectDraw::SetDisplayMode(DWORD, DWORD, DWORD) { return Unsupported("SetDisplayMode"); }
HRESULT DirectDraw::WaitForVerticalBlank(DWORD, HANDLE) {
  return Unsupported("WaitForVerticalBlank");
}

}  // namespace standin::ddraw

// Makes a new, independent object on each successful call. The two DDCREATE choices are compared
// as pointer values and never dereferenced, and both give the same object as null does.
extern "C" HRESULT WINAPI DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD,
                                           IUnknown* pUnkOuter) {
  if (!lplpDD) return DDERR_INVALIDPARAMS;
  *lplpDD = nullptr;
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  // Only the display driver itself: null, or the hardware/emulation choices.
  if (lpGUID && lpGUID != DDCREATE_HARDWAREONLY && lpGUID != DDCREATE_EMULATIONONLY)
    return DDERR_INVALIDDIRECTDRAWGUID;
  *lplpDD = new standin::ddraw::DirectDraw();
  return DD_OK;
}
