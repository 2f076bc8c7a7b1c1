// GetObjectA, GetObjectType, DeleteObject and GetStockObject.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gdi32/objects.h"

using namespace standin::gdi;

namespace {

// The platform's BITMAP is 24 bytes; on a 64-bit host ours is larger, and a
// caller asking for 24 bytes gets everything but bmBits.
constexpr int kSmallestBitmap = static_cast<int>(offsetof(BITMAP, bmBits));

BITMAP Describe(const Bitmap& bitmap) {
  BITMAP bm;
  std::memset(&bm, 0, sizeof bm);
  bm.bmType = 0;
  bm.bmWidth = bitmap.width;
  bm.bmHeight = bitmap.height;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(bitmap.format.bitsPerPixel);
  if (bitmap.dibSection) {
    bm.bmWidthBytes = static_cast<LONG>(bitmap.stride);
    bm.bmBits = bitmap.bits.get();
  } else {
    // Device-dependent bitmaps report rows padded to 16 bits, and no bits.
    bm.bmWidthBytes = ((bitmap.width * bitmap.format.bitsPerPixel + 15) / 16) * 2;
  }
  return bm;
}

DIBSECTION DescribeSection(const Bitmap& bitmap) {
  DIBSECTION ds;
  std::memset(&ds, 0, sizeof ds);
  ds.dsBm = Describe(bitmap);
  BITMAPINFOHEADER& h = ds.dsBmih;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = bitmap.width;
  h.biHeight = bitmap.height;  // positive for top-down ones too, as the platform reports it
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitmap.format.bitsPerPixel);
  h.biCompression = bitmap.compression;
  h.biSizeImage = static_cast<DWORD>(bitmap.stride * bitmap.height);
  h.biClrUsed = static_cast<DWORD>(bitmap.format.ColorCount());
  if (bitmap.compression == BI_BITFIELDS) {
    ds.dsBitfields[0] = bitmap.format.redMask;
    ds.dsBitfields[1] = bitmap.format.greenMask;
    ds.dsBitfields[2] = bitmap.format.blueMask;
  }
  return ds;
}

}  // namespace

extern "C" int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
  std::lock_guard<std::mutex> lock(TableLock());
  // Only bitmaps are described: the program asks about nothing else.
  auto bitmap = FindAsLocked<Bitmap>(h, ObjectKind::kBitmap);
  if (!bitmap) return 0;
  if (!pv) return sizeof(BITMAP);
  if (bitmap->dibSection && c >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION ds = DescribeSection(*bitmap);
    std::memcpy(pv, &ds, sizeof ds);
    return sizeof(DIBSECTION);
  }
  if (c < kSmallestBitmap) return 0;
  BITMAP bm = Describe(*bitmap);
  int n = std::min(c, static_cast<int>(sizeof bm));
  std::memcpy(pv, &bm, static_cast<size_t>(n));
  return n;
}

extern "C" DWORD WINAPI GetObjectType(HGDIOBJ h) {
  std::lock_guard<std::mutex> lock(TableLock());
  std::shared_ptr<GdiObject> object = FindLocked(h);
  if (!object) return 0;
  switch (object->kind) {
    case ObjectKind::kBitmap:
      return OBJ_BITMAP;
    case ObjectKind::kDC:
      return OBJ_MEMDC;  // DCs on bitmaps and on surfaces alike
    case ObjectKind::kBrush:
      return OBJ_BRUSH;
    case ObjectKind::kPen:
      return OBJ_PEN;
    case ObjectKind::kFont:
      return OBJ_FONT;
    case ObjectKind::kPalette:
      return OBJ_PAL;
  }
  return 0;
}

extern "C" BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  std::lock_guard<std::mutex> lock(TableLock());
  std::shared_ptr<GdiObject> object = FindLocked(ho);
  if (!object || object->kind == ObjectKind::kDC) return FALSE;
  if (object->stock) return TRUE;
  if (object->kind == ObjectKind::kBitmap) {
    auto& bitmap = static_cast<Bitmap&>(*object);
    // As on the platform, a bitmap still selected into a DC goes when it is
    // selected out (or the DC is deleted).
    if (bitmap.selectedInto) {
      bitmap.deletePending = true;
      return TRUE;
    }
  }
  RemoveLocked(ho);
  return TRUE;
}

extern "C" HGDIOBJ WINAPI GetStockObject(int i) {
  std::lock_guard<std::mutex> lock(TableLock());
  return StockHandleLocked(i);
}
