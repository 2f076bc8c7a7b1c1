// Memory DCs and DCs on surfaces: CreateCompatibleDC, DeleteDC,
// SelectObject and the stretching mode.
#include "gdi32/dc.h"

#include "gdi32/surface_dc.h"

namespace standin::gdi {
namespace {

// Needs the table lock, as the first stock handle asked for builds the stock table. The bitmap
// stays null: CreateCompatibleDC fills it in, a surface's DC keeps it so.
std::shared_ptr<DeviceContext> NewDCLocked() {
  auto dc = std::make_shared<DeviceContext>();
  dc->brush = StockHandleLocked(WHITE_BRUSH);
  dc->pen = StockHandleLocked(BLACK_PEN);
  dc->font = StockHandleLocked(SYSTEM_FONT);
  dc->palette = StockHandleLocked(DEFAULT_PALETTE);
  return dc;
}

// Takes the bitmap out of its DC; a bitmap deleted meanwhile goes now.
void DeselectLocked(HGDIOBJ handle) {
  auto bitmap = FindAsLocked<Bitmap>(handle, ObjectKind::kBitmap);
  // The stock bitmap may sit in many DCs at once, so its owner is not tracked.
  if (!bitmap || bitmap->stock) return;
  bitmap->selectedInto = nullptr;
  if (bitmap->deletePending) RemoveLocked(handle);
}

}  // namespace

// Copies what drawing needs while the table lock is held, then lets it go. The surface's lock is
// only handed back, not taken. For a bitmap, the shared pointer in the target keeps the pixels
// valid even if the handle is deleted meanwhile.
bool ResolveTarget(HDC handle, DrawTarget* target) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto dc = FindAsLocked<DeviceContext>(handle, ObjectKind::kDC);
  if (!dc) return false;
  target->stretchMode = dc->stretchMode;
  if (dc->onSurface) {
    target->pixels = dc->surfacePixels;
    target->lock = dc->surfaceLock;
    return true;
  }
  target->bitmap = FindAsLocked<Bitmap>(dc->bitmap, ObjectKind::kBitmap);
  if (!target->bitmap) return false;
  target->pixels = target->bitmap->View();
  target->lock = nullptr;
  return true;
}

TargetLocks::TargetLocks(std::mutex* a, std::mutex* b) {
  // Copying within one surface names the same mutex twice, and locking it twice would hang the
  // thread.
  if (a == b) b = nullptr;
  // Moves a lone second lock to the front, so first_ is set whenever there is anything to hold.
  if (!a) std::swap(a, b);
  if (a && b) {
    // std::lock backs off and retries, so two threads naming the same pair in opposite order do
    // not block each other.
    std::lock(*a, *b);
  } else if (a) {
    a->lock();
  }
  first_ = a;
  second_ = b;
}

TargetLocks::~TargetLocks() {
  if (second_) second_->unlock();
  if (first_) first_->unlock();
}

// The mutex is kept as a bare pointer and the view as a copy, so the surface's mutex and pixels
// must outlive the DC.
HDC CreateSurfaceDC(const PixelView& pixels, std::mutex* lock) {
  std::lock_guard<std::mutex> guard(TableLock());
  auto dc = NewDCLocked();
  dc->onSurface = true;
  dc->surfacePixels = pixels;
  dc->surfaceLock = lock;
  return static_cast<HDC>(AddObjectLocked(std::move(dc)));
}

void DeleteSurfaceDC(HDC handle) {
  std::lock_guard<std::mutex> guard(TableLock());
  auto dc = FindAsLocked<DeviceContext>(handle, ObjectKind::kDC);
  // A memory DC's handle is ignored here; DeleteDC takes those, as its bitmap must be deselected
  // first.
  if (dc && dc->onSurface) RemoveLocked(handle);
}

}  // namespace standin::gdi

using namespace standin::gdi;

extern "C" HDC WINAPI CreateCompatibleDC(HDC hdc) {
  std::lock_guard<std::mutex> lock(TableLock());
  // Every DC of ours is compatible with the screen; a DC given must exist.
  if (hdc && !FindAsLocked<DeviceContext>(hdc, ObjectKind::kDC)) return nullptr;
  auto dc = NewDCLocked();
  dc->bitmap = DefaultBitmapLocked();
  return static_cast<HDC>(AddObjectLocked(std::move(dc)));
}

extern "C" BOOL WINAPI DeleteDC(HDC hdc) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto dc = FindAsLocked<DeviceContext>(hdc, ObjectKind::kDC);
  // A surface's DC goes back with IDirectDrawSurface::ReleaseDC only.
  if (!dc || dc->onSurface) return FALSE;
  // Deselecting comes before the DC goes: otherwise the bitmap would still count as selected,
  // could not enter another DC, and a pending deletion would never happen.
  DeselectLocked(dc->bitmap);
  RemoveLocked(hdc);
  return TRUE;
}

// Returns the handle that was selected before, or null when nothing changed because of a refusal.
// Only bitmaps record their DC; for brushes, pens and fonts the DC just stores the handle.
extern "C" HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto dc = FindAsLocked<DeviceContext>(hdc, ObjectKind::kDC);
  std::shared_ptr<GdiObject> object = FindLocked(h);
  if (!dc || !object) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (object->kind) {
    case ObjectKind::kBitmap: {
      auto& bitmap = static_cast<Bitmap&>(*object);
      if (dc->onSurface || bitmap.deletePending) return nullptr;
      // Has to precede the next test, which would refuse the bitmap for being in this very DC.
      if (dc->bitmap == h) return h;
      // A bitmap is selected into one DC at a time.
      if (!bitmap.stock && bitmap.selectedInto) return nullptr;
      previous = dc->bitmap;
      if (!bitmap.stock) bitmap.selectedInto = hdc;
      dc->bitmap = h;
      // May delete the old bitmap if DeleteObject was called on it earlier; the handle returned is
      // then already stale.
      DeselectLocked(previous);
      return previous;
    }
    case ObjectKind::kBrush:
      previous = dc->brush;
      dc->brush = h;
      return previous;
    case ObjectKind::kPen:
      previous = dc->pen;
      dc->pen = h;
      return previous;
    case ObjectKind::kFont:
      previous = dc->font;
      dc->font = h;
      return previous;
    default:  // palettes are selected with SelectPalette; DCs not at all
      return nullptr;
  }
}

extern "C" int WINAPI SetStretchBltMode(HDC hdc, int mode) {
  // HALFTONE is not among them: nothing of the program's scales that way.
  if (mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  // Modes 1 to 3 get this far. Zero serves as the failure value, which no accepted mode can equal.
  std::lock_guard<std::mutex> lock(TableLock());
  auto dc = FindAsLocked<DeviceContext>(hdc, ObjectKind::kDC);
  if (!dc) return 0;
  int previous = dc->stretchMode;
  dc->stretchMode = mode;
  return previous;
}

extern "C" int WINAPI GetStretchBltMode(HDC hdc) {
  std::lock_guard<std::mutex> lock(TableLock());
  auto dc = FindAsLocked<DeviceContext>(hdc, ObjectKind::kDC);
  return dc ? dc->stretchMode : 0;
}
