/*
 * Implements a DirectDraw surface whose single block of pixels is seen directly by SDL, by GDI and
 * through the pointer Lock gives out. Blits use the local copy routines when the formats match and
 * SDL otherwise. The mutex is held only within a call, so locked_ and dc_ make blits and flips
 * fail as busy until Unlock and ReleaseDC. Writing pixels or setting a key clears the cached
 * opaque runs, and finished drawing on the shown surface marks the screen dirty. Destroy takes a
 * surface off the screen before its pixels go.
 */
#include "ddraw/surface.h"

#include <SDL_surface.h>

#include <cstring>
#include <functional>
#include <new>
#include <typeinfo>

#include "backend/backend.h"
#include "ddraw/direct_draw.h"
#include "ddraw/interface_ids.h"
#include "ddraw/reports.h"
#include "ddraw/pixel_copy.h"
#include "gdi32/default_palette.h"
#include "gdi32/surface_dc.h"
#include "desktop/desktop.h"
#include "ddraw/exclusive_mode.h"

namespace standin::ddraw {
namespace {

// Larger surfaces are refused rather than allocated.
constexpr size_t kMaxSurfaceBytes = size_t{1} << 30;

// The surface the screen shows, if any.
std::atomic<Surface*> g_onScreen{nullptr};

// Returns from the method that uses it, so it fits only those returning HRESULT; AddRef and
// Release spell the test out. It comes first because a zombie has already lost its pixels in
// FreePixels.
#define ZOMBIE_GUARD(method) \
  if (zombie_) return RecordZombieCall(this, method)

// Right and bottom are exclusive, so equal edges enclose nothing, and inverted ones count as empty
// too.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Needs Empty beside it: on a 640-wide surface, left 700 with right 10 passes here, since left is
// compared only with 0 and right only with the width.
bool Inside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

// Two surfaces' locks for a blit, taken in the order of their addresses
// (one lock when both are the same): the least a blit can take, and each
// glyph is one.
class BothLocked {
 public:
  // One global order by address keeps two threads that blit A to B and B to A from each holding
  // the lock the other waits for. std::less is used because plain < on unrelated pointers has no
  // guaranteed order.
  BothLocked(std::mutex& a, std::mutex& b)
      : first_(std::less<std::mutex*>()(&b, &a) ? &b : &a),
        second_(&a == &b       ? nullptr
                : first_ == &a ? &b
                               : &a) {
    first_->lock();
    if (second_) second_->lock();
  }
  ~BothLocked() {
    if (second_) second_->unlock();
    first_->unlock();
  }
  BothLocked(const BothLocked&) = delete;
  BothLocked& operator=(const BothLocked&) = delete;

 private:
  std::mutex* const first_;
  std::mutex* const second_;
};

// The bits a keyed copy keeps: SDL's keyed blits, which copy between other
// formats here, write 32-bit pixels without the byte that holds no colour.
uint32_t KeyedKeepMask(const SurfaceFormat& format) {
  return format.bitsPerPixel == 32 ? 0x00FFFFFFu : 0xFFFFFFFFu;
}

}  // namespace

Surface* Surface::Create(DirectDraw* owner, const SurfaceFormat& format, int width, int height,
                         SurfaceRole role, DWORD caps) {
  if (width <= 0 || height <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(format.bitsPerPixel / 8);
  // Rounds each row up to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15 +
  // 3) & ~3 gives 16.
  const size_t pitch = (static_cast<size_t>(width) * bytes + 3) & ~size_t{3};
  // Dividing the limit by the height avoids the product pitch * height, which could overflow
  // before it was compared.
  if (pitch > kMaxSurfaceBytes / static_cast<size_t>(height)) return nullptr;
  auto* surface = new (std::nothrow) Surface(owner, format, width, height, role, caps);
  if (!surface) return nullptr;
  // Primary surfaces may never be drawn on (the front of a flip chain until
  // its flip); the others are, as a whole: a back buffer, a loaded bitmap.
  const bool drawnOnWhole = role != SurfaceRole::kFront && role != SurfaceRole::kPrimary;
  // From here on a failure can simply delete the surface: the destructor runs FreePixels, which
  // copes with whatever has not been made yet.
  surface->pixels_ = PixelMemory::Zeroed(pitch * height, drawnOnWhole);
  if (surface->pixels_.empty()) {
    delete surface;
    return nullptr;
  }
  surface->pitch_ = static_cast<int>(pitch);
  // SDL borrows this memory and does not copy it, so pixels_ has to outlive sdl_, and Flip can
  // redirect sdl_ by changing its pointer.
  surface->sdl_ =
      SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels_.data(), width, height,
                                         format.bitsPerPixel, surface->pitch_, format.sdlFormat);
  if (!surface->sdl_) {
    delete surface;
    return nullptr;
  }
  // SDL converts 8-bit pixels through the surface's own palette, so it is filled with GDI's
  // default colours, to agree with what GDI takes an index to mean.
  if (format.bitsPerPixel == 8) {
    SDL_Color colors[256];
    const RGBQUAD* palette = gdi::DefaultPalette();
    for (int i = 0; i < 256; ++i)
      colors[i] = SDL_Color{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, 255};
    SDL_SetPaletteColors(surface->sdl_->format->palette, colors, 0, 256);
  }
  return surface;
}

Surface::Surface(DirectDraw* owner, const SurfaceFormat& format, int width, int height,
                 SurfaceRole role, DWORD caps)
    : owner_(owner), format_(format), width_(width), height_(height), role_(role), caps_(caps) {}

Surface::~Surface() { FreePixels(); }

// May run twice, from Destroy and again from the destructor, so each handle is nulled once it is
// freed. The DC and the SDL surface both point into the pixels and therefore go before them.
void Surface::FreePixels() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (dc_) gdi::DeleteSurfaceDC(dc_);
  dc_ = nullptr;
  if (sdl_) SDL_FreeSurface(sdl_);
  sdl_ = nullptr;
  pixels_.Reset();
  spans_.Clear();
}

// Links the pair both ways without taking references; Destroy on the front is what ends the back
// buffer. Flip trades only the pixel memory, so both need the same size, format and pitch.
void Surface::Attach(Surface* back) {
  attached_ = back;
  back->attached_ = this;
}

// Passes the mutex along with the SDL surface, so that whoever reads the pixels for the screen can
// hold off drawing meanwhile.
void Surface::ShowOnScreen() {
  g_onScreen = this;
  SetScreenSurface(sdl_, &mutex_);
  MarkScreenDirty();
}

bool Surface::OnScreen() const { return g_onScreen.load() == this; }

void Surface::ChangedOnScreen() const {
  if (OnScreen()) MarkScreenDirty();
}

void Surface::Destroy() {
  if (zombie_) return;
  Surface* self = this;
  // Clears g_onScreen only if it still names this surface, in one atomic step, so another surface
  // shown meanwhile stays. The exchange overwrites its first argument on failure, hence the local
  // copy of this. The screen lets go before FreePixels takes the memory away.
  if (g_onScreen.compare_exchange_strong(self, nullptr)) SetScreenSurface(nullptr, nullptr);
  RecordSurfaceRelease(this);
  // The recursion ends after one step, because a back buffer's role is kBack although its
  // attached_ points back at the front.
  if (role_ == SurfaceRole::kFront && attached_) attached_->Destroy();
  FreePixels();
  if (KeepingZombies()) {
    zombie_ = true;
    KeepZombie(this);
  } else {
    // No member may be touched after this, here or in a caller that still holds the pointer.
    delete this;
  }
}

HRESULT Surface::QueryInterface(REFIID riid, void** object) {
  ZOMBIE_GUARD("QueryInterface");
  if (!object) return E_POINTER;
  if (SameIid(riid, kIidUnknown) || SameIid(riid, kIidDirectDrawSurface)) {
    // The caller receives a reference of its own and owes a Release for it.
    AddRef();
    *object = static_cast<IDirectDrawSurface*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG Surface::AddRef() {
  if (zombie_) {
    RecordZombieCall(this, "AddRef");
    return 0;
  }
  return ++references_;
}

ULONG Surface::Release() {
  if (zombie_) {
    RecordZombieCall(this, "Release");
    return 0;
  }
  // Works on the value the decrement returned, not on a second read of references_, so that of
  // several threads releasing at once just one sees zero.
  ULONG left = --references_;
  if (left > 0) return left;
  // A back buffer goes with its flip chain, not on its own.
  if (role_ == SurfaceRole::kBack) {
    references_ = 0;
    return 0;
  }
  // The surface does not delete itself here: the owner is told, and Destroy is the method that
  // frees it.
  owner_->SurfaceReleased(this);
  return 0;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE source, LPRECT sourceRect,
                         DWORD flags) {
  ZOMBIE_GUARD("BltFast");
  // The class is final: comparing the type is the cast, and costs less.
  auto* from =
      source && typeid(*source) == typeid(Surface) ? static_cast<Surface*>(source) : nullptr;
  // Stays all zero when the source is null or of another class and no rectangle was given;
  // RecordBlit then reports that.
  RECT rect{0, 0, 0, 0};
  if (sourceRect)
    rect = *sourceRect;
  else if (from)
    rect = RECT{0, 0, from->width_, from->height_};
  HRESULT result;
  if (!from)
    result = DDERR_INVALIDPARAMS;
  else if (from->zombie_)
    result = RecordZombieCall(from, "BltFast (source)");
  else
    result = CopyFrom(*from, x, y, rect, flags);
  // Refused blits are reported as well, with their result, so this stands before the test for
  // success.
  RecordBlit(this, source, x, y, rect, flags, result);
  // CopyFrom has released both locks by now, so the screen and the backend are told without any
  // surface lock held.
  if (result == DD_OK) {
    ChangedOnScreen();
    TellPiece(*from, x, y, rect);
  }
  return result;
}

// What reaches the screen, piece by piece (a font's glyphs, say), for a
// backend that reads the screen's text back for assistive technology.
void Surface::TellPiece(const Surface& from, DWORD x, DWORD y, const RECT& rect) const {
  const bool visible = OnScreen();
  // Drawing on the back buffer of the shown chain counts too, reported as not yet visible;
  // ScreenFlipped follows when Flip brings it forward. Pieces drawn on any other surface are
  // dropped.
  if (!visible && !(role_ == SurfaceRole::kBack && attached_ && attached_->OnScreen())) return;
  backend::ScreenPiece piece;
  // Serves as an identifier and cannot be turned back into a pointer: where pointers have 64 bits
  // only the low half is kept.
  piece.source = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&from));
  piece.sourceX = rect.left;
  piece.sourceY = rect.top;
  piece.width = rect.right - rect.left;
  piece.height = rect.bottom - rect.top;
  piece.x = static_cast<int>(x);
  piece.y = static_cast<int>(y);
  backend::TheBackend().ScreenPieces({piece}, visible);
}

HRESULT Surface::CopyFrom(Surface& source, DWORD x, DWORD y, const RECT& rect, DWORD flags) {
  // Rectangles are checked, never clipped: the platform refuses what does
  // not fit (negative positions arrive as huge numbers).
  if (Empty(rect) || !Inside(rect, source.width_, source.height_)) return DDERR_INVALIDRECT;
  const uint64_t w = static_cast<uint64_t>(rect.right - rect.left);
  const uint64_t h = static_cast<uint64_t>(rect.bottom - rect.top);
  // The sums are made in 64 bits. A position of -1 arrives as 4294967295, and with a width of 10
  // gives 4294967305, which is refused; in 32 bits it would wrap to 9 and pass.
  if (x + w > static_cast<uint64_t>(width_) || y + h > static_cast<uint64_t>(height_))
    return DDERR_INVALIDRECT;

  BothLocked locks(mutex_, source.mutex_);
  // Fails at once instead of waiting, whatever the flags say, since a pointer or DC given out may
  // be in use on either side.
  if (locked_ || dc_ || source.locked_ || source.dc_) return DDERR_SURFACEBUSY;
  // Destination keys are never set by the program; blits honouring one are
  // not supported.
  if ((flags & DDBLTFAST_DESTCOLORKEY) && destKey_) return DDERR_UNSUPPORTED;

  // The flag alone is not enough: without a source key set, the blit copies every pixel.
  const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && source.sourceKey_;
  const int bytes = format_.bitsPerPixel >> 3;
  // The direct path needs two different surfaces, because a copy within one may overlap itself,
  // and equal formats, because bytes are moved unconverted.
  if (&source != this && source.format_.sdlFormat == format_.sdlFormat && CopiesPixelsOf(bytes)) {
    // Start of the rectangle in the source: with a pitch of 2560 and 4 bytes per pixel, top 2 and
    // left 3 give 2 * 2560 + 3 * 4 = 5132.
    const PixelBlock from{source.pixels_.data() + rect.top * source.pitch_ + rect.left * bytes,
                          source.pitch_, static_cast<int>(w), static_cast<int>(h)};
    const PixelBlock to{pixels_.data() + size_t{y} * pitch_ + size_t{x} * bytes, pitch_,
                        static_cast<int>(w), static_cast<int>(h)};
    // The runs belong to the source and its key, so repeated keyed blits of one rectangle, such as
    // a glyph, can reuse them. When Find yields none, each pixel is compared with the key instead.
    OpaqueRuns runs;
    if (!keyed)
      CopyPixels(from, to, bytes);
    else if (source.spans_.Find(rect, from, bytes, *source.sourceKey_, &runs))
      CopyRuns(from, to, bytes, runs, KeyedKeepMask(format_));
    else
      CopyPixelsKeyed(from, to, bytes, *source.sourceKey_, KeyedKeepMask(format_));
    // Only the target's runs are stale now; the source was merely read and keeps its own.
    spans_.Clear();
    return DD_OK;
  }
  // SDL keeps the key as state of the source surface, so it is set only when it differs from what
  // sdlKeyOn_ and sdlKey_ recorded last. Two plain blits in a row make no call here.
  if (keyed != source.sdlKeyOn_ || (keyed && *source.sourceKey_ != source.sdlKey_)) {
    SDL_SetColorKey(source.sdl_, keyed ? SDL_TRUE : SDL_FALSE, keyed ? *source.sourceKey_ : 0);
    source.sdlKeyOn_ = keyed;
    source.sdlKey_ = keyed ? *source.sourceKey_ : 0;
  }
  SDL_Rect from{rect.left, rect.top, static_cast<int>(w), static_cast<int>(h)};
  SDL_Rect to{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
  // Cleared before the blit, so that a failing one which wrote some pixels leaves no stale runs.
  spans_.Clear();
  if (SDL_BlitSurface(source.sdl_, &from, sdl_, &to) != 0) return DDERR_GENERIC;
  return DD_OK;
}

HRESULT Surface::Flip(LPDIRECTDRAWSURFACE target, DWORD) {
  ZOMBIE_GUARD("Flip");
  if (role_ != SurfaceRole::kFront || !attached_) return DDERR_NOTFLIPPABLE;
  if (target && target != static_cast<IDirectDrawSurface*>(attached_)) return DDERR_INVALIDPARAMS;
  Surface& back = *attached_;
  {
    // Takes both locks without risk of deadlock, whatever order another thread takes them in. A
    // buffer with a lock or DC out must not move, since its user would then be writing to the
    // other surface.
    std::scoped_lock both(mutex_, back.mutex_);
    if (locked_ || dc_ || back.locked_ || back.dc_) return DDERR_SURFACEBUSY;
    // The buffers trade pixels: the screen shows what was drawn into the
    // back buffer, which now holds the former picture.
    pixels_.Swap(back.pixels_);
    spans_.Clear();
    back.spans_.Clear();
    // SDL's surfaces still point at the memory they had before the swap. Size, pitch and colour
    // keys stay with their objects; only the pixels trade places.
    sdl_->pixels = pixels_.data();
    back.sdl_->pixels = back.pixels_.data();
  }
  // Runs after the locks are released. The shown surface is the same object, but its pixel address
  // has changed, so it is handed over again.
  if (OnScreen()) {
    ShowOnScreen();
    backend::TheBackend().ScreenFlipped();
  }
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) {
  ZOMBIE_GUARD("GetAttachedSurface");
  if (!caps || !attached) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  // Every capability bit asked for must be present. On a back buffer this finds the front, as the
  // link runs both ways.
  if (!attached_ || (attached_->caps_ & caps->dwCaps) != caps->dwCaps) return DDERR_NOTFOUND;
  attached_->AddRef();
  *attached = attached_;
  return DD_OK;
}

HRESULT Surface::GetCaps(LPDDSCAPS caps) {
  ZOMBIE_GUARD("GetCaps");
  if (!caps) return DDERR_INVALIDPARAMS;
  caps->dwCaps = caps_;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  ZOMBIE_GUARD("GetColorKey");
  if (!key) return DDERR_INVALIDPARAMS;
  std::lock_guard<std::mutex> lock(mutex_);
  // The flags are compared as a whole, so a combination of source and destination is refused.
  const std::optional<DWORD>* which = flags == DDCKEY_SRCBLT    ? &sourceKey_
                                      : flags == DDCKEY_DESTBLT ? &destKey_
                                                                : nullptr;
  if (!which) return DDERR_INVALIDPARAMS;
  if (!*which) return DDERR_NOCOLORKEY;
  key->dwColorSpaceLowValue = key->dwColorSpaceHighValue = **which;
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  ZOMBIE_GUARD("SetColorKey");
  if (flags & DDCKEY_COLORSPACE) return DDERR_NOCOLORKEYHW;
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<DWORD>* which = flags == DDCKEY_SRCBLT    ? &sourceKey_
                                : flags == DDCKEY_DESTBLT ? &destKey_
                                                          : nullptr;
  if (!which) {
    // Overlay keys are accepted and have nothing to act on.
    if (flags == DDCKEY_SRCOVERLAY || flags == DDCKEY_DESTOVERLAY) return DD_OK;
    return DDERR_INVALIDPARAMS;
  }
  // A key is one value, as on the platform: the high end of a range is
  // ignored.
  if (key)
    *which = key->dwColorSpaceLowValue;
  else
    which->reset();
  // The runs were worked out for the former key. SDL's copy of the key is left alone until
  // CopyFrom next needs it.
  spans_.Clear();
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  ZOMBIE_GUARD("GetDC");
  if (!dc) return DDERR_INVALIDPARAMS;
  std::lock_guard<std::mutex> lock(mutex_);
  if (dc_) return DDERR_DCALREADYCREATED;
  // Describes the surface's own memory, not a copy, so what GDI draws lands in the pixels
  // directly. The mutex goes along for GDI to share.
  gdi::PixelView view;
  view.top = pixels_.data();
  view.stride = pitch_;
  view.width = width_;
  view.height = height_;
  view.format = format_.gdi;
  dc_ = gdi::CreateSurfaceDC(view, &mutex_);
  if (!dc_) return DDERR_CANTCREATEDC;
  spans_.Clear();  // GDI draws on the pixels until ReleaseDC
  *dc = dc_;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  ZOMBIE_GUARD("ReleaseDC");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the handle GetDC gave out is accepted, and only once, as dc_ is null afterwards.
    if (!dc_ || dc != dc_) return DDERR_NODC;
    gdi::DeleteSurfaceDC(dc_);
    dc_ = nullptr;
    // Cleared again because drawing through the DC went on after GetDC cleared them.
    spans_.Clear();
  }
  ChangedOnScreen();
  return DD_OK;
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
  ZOMBIE_GUARD("GetPixelFormat");
  if (!format) return DDERR_INVALIDPARAMS;
  *format = format_.description;
  return DD_OK;
}

// The keys are read here, so callers hold mutex_. lpSurface stays null from the memset; only Lock
// fills it in.
void Surface::Describe(DDSURFACEDESC* desc) const {
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof *desc;
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  if (role_ == SurfaceRole::kFront || role_ == SurfaceRole::kBack) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = role_ == SurfaceRole::kFront ? 1 : 0;
  }
  if (sourceKey_) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt.dwColorSpaceLowValue = desc->ddckCKSrcBlt.dwColorSpaceHighValue =
        *sourceKey_;
  }
  if (destKey_) {
    desc->dwFlags |= DDSD_CKDESTBLT;
    desc->ddckCKDestBlt.dwColorSpaceLowValue = desc->ddckCKDestBlt.dwColorSpaceHighValue =
        *destKey_;
  }
  desc->dwWidth = static_cast<DWORD>(width_);
  desc->dwHeight = static_cast<DWORD>(height_);
  desc->lPitch = pitch_;
  desc->ddpfPixelFormat = format_.description;
  desc->ddsCaps.dwCaps = caps_;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  ZOMBIE_GUARD("GetSurfaceDesc");
  // The caller has to set dwSize first; this refuses a structure of another version, which
  // Describe would overrun or fill wrongly.
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  std::lock_guard<std::mutex> lock(mutex_);
  Describe(desc);
  return DD_OK;
}

HRESULT Surface::IsLost() {
  ZOMBIE_GUARD("IsLost");
  return DD_OK;  // surfaces are never lost here
}

HRESULT Surface::Restore() {
  ZOMBIE_GUARD("Restore");
  std::lock_guard<std::mutex> lock(mutex_);
  spans_.Clear();
  return DD_OK;
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD, HANDLE) {
  ZOMBIE_GUARD("Lock");
  if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
  std::lock_guard<std::mutex> lock(mutex_);
  if (rect && (Empty(*rect) || !Inside(*rect, width_, height_))) return DDERR_INVALIDPARAMS;
  // The platform refuses a second lock, and a lock while the DC is out.
  if (locked_ || dc_) return DDERR_SURFACEBUSY;
  // Outlasts the mutex, which is released on return; this flag is what keeps blits and flips away
  // until Unlock.
  locked_ = true;
  spans_.Clear();  // the caller writes the pixels until Unlock
  Describe(desc);
  uint8_t* first = pixels_.data();
  // Points at the rectangle's first pixel, while lPitch still spans a whole row: top 2, left 3 at
  // pitch 1280 and 16 bits is byte 2566.
  if (rect) first += rect->top * pitch_ + rect->left * (format_.bitsPerPixel / 8);
  desc->lpSurface = first;
  return DD_OK;
}

// The pointer is ignored, as there is never more than one lock to end.
HRESULT Surface::Unlock(LPVOID) {
  ZOMBIE_GUARD("Unlock");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!locked_) return DDERR_NOTLOCKED;
    locked_ = false;
    spans_.Clear();
  }
  ChangedOnScreen();
  return DD_OK;
}

// The methods below all end here, so a call on a zombie is logged under the method's own name
// before any refusal.
HRESULT Surface::Unsupported(const char* method) {
  ZOMBIE_GUARD(method);
  return DDERR_UNSUPPORTED;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE) {
  return Unsupported("AddAttachedSurface");
}
HRESULT Surface::AddOverlayDirtyRect(LPRECT) { return Unsupported("AddOverlayDirtyRect"); }
HRESULT Surface::Blt(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX) {
  return Unsupported("Blt");
}
HRESULT Surface::BltBatch(LPDDBLTBATCH, DWORD, DWORD) { return Unsupported("BltBatch"); }
HRESULT Surface::DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE) {
  return Unsupported("DeleteAttachedSurface");
}
HRESULT Surface::EnumAttachedSurfaces(LPVOID, LPDDENUMSURFACESCALLBACK) {
  return Unsupported("EnumAttachedSurfaces");
}
HRESULT Surface::EnumOverlayZOrders(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK) {
  return Unsupported("EnumOverlayZOrders");
}
HRESULT Surface::GetBltStatus(DWORD) { return Unsupported("GetBltStatus"); }
HRESULT Surface::GetClipper(LPDIRECTDRAWCLIPPER*) { return Unsupported("GetClipper"); }
HRESULT Surface::GetFlipStatus(DWORD) { return Unsupported("GetFlipStatus"); }
HRESULT Surface::GetOverlayPosition(LPLONG, LPLONG) { return Unsupported("GetOverlayPosition"); }
HRESULT Surface::GetPalette(LPDIRECTDRAWPALETTE*) { return Unsupported("GetPalette"); }
HRESULT Surface::Initialize(LPDIRECTDRAW, LPDDSURFACEDESC) { return Unsupported("Initialize"); }
HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER) { return Unsupported("SetClipper"); }
HRESULT Surface::SetOverlayPosition(LONG, LONG) { return Unsupported("SetOverlayPosition"); }
HRESULT Surface::SetPalette(LPDIRECTDRAWPALETTE) { return Unsupported("SetPalette"); }
HRESULT Surface::UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDOVERLAYFX) {
  return Unsupported("UpdateOverlay");
}
HRESULT Surface::UpdateOverlayDisplay(DWORD) { return Unsupported("UpdateOverlayDisplay"); }
HRESULT Surface::UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE) {
  return Unsupported("UpdateOverlayZOrder");
}

}  // namespace standin::ddraw
