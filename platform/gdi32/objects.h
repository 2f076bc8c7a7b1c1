// GDI's objects and the table of handles that name them. Handles are small
// numbers (they fit in 32 bits on every host), never pointers, so a stale or
// forged handle is refused rather than followed.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <vector>

#include "gdi32/pixel_format.h"

namespace standin::gdi {

enum class ObjectKind { kBitmap, kDC, kBrush, kPen, kFont, kPalette };

struct GdiObject {
  explicit GdiObject(ObjectKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  const ObjectKind kind;
  bool stock = false;  // stock objects are never deleted
};

struct Bitmap : GdiObject {
  Bitmap() : GdiObject(ObjectKind::kBitmap) {}
  int width = 0;
  int height = 0;
  bool dibSection = false;  // else a device-dependent bitmap, whose bits are not handed out
  bool topDown = false;
  DWORD compression = BI_RGB;  // as GetObjectA reports it
  PixelFormat format;
  std::vector<RGBQUAD> colorTable;  // 2^bpp entries for indexed formats
  size_t stride = 0;
  std::unique_ptr<uint8_t[]> bits;
  // The DC the bitmap is selected into (a bitmap is in one DC at most), and
  // whether DeleteObject asked for it meanwhile: it goes when deselected.
  HDC selectedInto = nullptr;
  bool deletePending = false;

  PixelView View() const;
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(ObjectKind::kDC) {}
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ palette = nullptr;
  int stretchMode = BLACKONWHITE;
  // A DC on a DirectDraw surface's pixels, guarded by the surface's lock,
  // instead of a selected bitmap.
  bool onSurface = false;
  PixelView surfacePixels;
  std::mutex* surfaceLock = nullptr;
};

// A stock object that only needs to be recognised.
struct StockObject : GdiObject {
  explicit StockObject(ObjectKind k) : GdiObject(k) { stock = true; }
};

// The table lock guards every object's fields above (not the pixels).
std::mutex& TableLock();

// Called with the table lock held.
HGDIOBJ AddObjectLocked(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindLocked(HGDIOBJ handle);
void RemoveLocked(HGDIOBJ handle);

template <class T>
std::shared_ptr<T> FindAsLocked(HGDIOBJ handle, ObjectKind kind) {
  std::shared_ptr<GdiObject> object = FindLocked(handle);
  if (!object || object->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(object);
}

// The stock objects, made on first use, with the table lock held:
// GetStockObject's, and the 1 x 1 monochrome bitmap that a new memory DC
// starts with. Null for a number that names no stock object.
HGDIOBJ StockHandleLocked(int index);
HGDIOBJ DefaultBitmapLocked();

}  // namespace standin::gdi
