// CreateDIBSection and the stand-in's own bitmaps.
#include <cstring>
#include <new>

#include "gdi32/bitmaps.h"
#include "gdi32/default_palette.h"
#include "gdi32/objects.h"
#include "desktop/desktop.h"

namespace standin::gdi {
namespace {

// Larger bitmaps are refused rather than allocated.
constexpr size_t kMaxBitmapBytes = size_t{1} << 30;

bool ValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Allocates zeroed pixels for `bitmap`, whose size and format are set.
bool AllocatePixels(Bitmap& bitmap) {
  // Reads the depth from the format, so the format has to be filled in before this call.
  bitmap.stride = DwordStride(bitmap.width, bitmap.format.bitsPerPixel);
  // Dividing the limit instead of multiplying stride by height keeps the test itself from
  // overflowing, and the height test in front keeps zero out of the divisor. With a height of
  // 1024, a stride above 2^20 bytes is refused.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.stride > kMaxBitmapBytes / static_cast<size_t>(bitmap.height))
    return false;
  // The trailing parentheses zero the pixels; nothrow turns a failed allocation into a null
  // pointer, and so into false.
  bitmap.bits.reset(new (std::nothrow) uint8_t[bitmap.stride * bitmap.height]());
  return bitmap.bits != nullptr;
}

// Takes the table lock itself, and the mutex is not recursive, so a caller must not hold it
// already. Null when the handle table is full.
HBITMAP Register(std::shared_ptr<Bitmap> bitmap) {
  std::lock_guard<std::mutex> lock(TableLock());
  return static_cast<HBITMAP>(AddObjectLocked(std::move(bitmap)));
}

// Entries beyond `count` stay black and surplus colours are dropped: 16 colours given to an 8-bit
// bitmap leave 16 to 255 black. The format must be set first, since it gives the table's size.
void SetColorTable(Bitmap& bitmap, const RGBQUAD* colors, int count) {
  bitmap.colorTable.assign(static_cast<size_t>(bitmap.format.ColorCount()), RGBQUAD{0, 0, 0, 0});
  for (int i = 0; i < count && i < static_cast<int>(bitmap.colorTable.size()); ++i)
    bitmap.colorTable[i] = colors[i];
  // The format points into the vector's storage, so resizing colorTable later without setting this
  // again would leave it dangling.
  bitmap.format.colors = bitmap.colorTable.data();
}

// A device-dependent bitmap: monochrome, or of the given depth with the
// colours laid out as the desktop's.
HBITMAP CreateDeviceBitmap(int width, int height, int bitsPerPixel) {
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->topDown = true;
  if (bitsPerPixel == 1) {
    static const RGBQUAD kMono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    bitmap->format = IndexedFormat(1, nullptr);
    SetColorTable(*bitmap, kMono, 2);
  } else if (bitsPerPixel == 8) {
    bitmap->format = IndexedFormat(8, nullptr);
    SetColorTable(*bitmap, DefaultPalette(), 256);
  } else if (bitsPerPixel == 16) {
    bitmap->format = Rgb565Format();
  } else {
    // Depths not named above, 24 among them, end up as 32 bits here.
    bitmap->format = Rgb888Format(32);
  }
  // Pixels come before registration, so a failure leaves no handle behind.
  if (!AllocatePixels(*bitmap)) return nullptr;
  return Register(std::move(bitmap));
}

}  // namespace

HBITMAP CreateScreenBitmap(int width, int height) {
  int bits = desktop::CurrentDesktopMode().bitsPerPixel;
  // A 24-bit desktop gets 32-bit bitmaps; the other depths pass through unchanged.
  return CreateDeviceBitmap(width, height, bits == 24 ? 32 : bits);
}

}  // namespace standin::gdi

using namespace standin::gdi;

extern "C" HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits,
                                           HANDLE hSection, DWORD) {
  // Cleared before the checks, so the caller sees null bits on every failure below.
  if (ppvBits) *ppvBits = nullptr;
  // Sections of file mappings are not supported: the program never asks.
  if (!pbmi || hSection || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return nullptr;
  const BITMAPINFOHEADER& header = pbmi->bmiHeader;
  // INT32_MIN is refused because it has no positive counterpart, and the negation that yields the
  // height below would overflow.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
      header.biHeight == INT32_MIN || header.biPlanes != 1 || !ValidDepth(header.biBitCount))
    return nullptr;
  const int bits = header.biBitCount;
  const bool bitfields = header.biCompression == BI_BITFIELDS;
  if (header.biCompression != BI_RGB && !(bitfields && (bits == 16 || bits == 32))) return nullptr;

  auto bitmap = std::make_shared<Bitmap>();
  bitmap->dibSection = true;
  bitmap->width = header.biWidth;
  // The sign of biHeight carries the row order: -480 gives a height of 480 with the top row first
  // in memory, 480 the same size with the bottom row first.
  bitmap->height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  bitmap->topDown = header.biHeight < 0;
  const auto* afterHeader = reinterpret_cast<const uint8_t*>(pbmi) + sizeof(BITMAPINFOHEADER);

  if (bits <= 8) {
    bitmap->format = IndexedFormat(bits, nullptr);
    int count = static_cast<int>(header.biClrUsed);
    // Zero means a full table, and so does a count that is too large: at 4 bits, both 0 and 20
    // become 16. A value that turns negative in the cast is caught here too.
    if (count <= 0 || count > (1 << bits)) count = 1 << bits;
    std::vector<RGBQUAD> colors(static_cast<size_t>(count));
    // The table starts after the whole header, whose size the caller states, so larger headers are
    // stepped over.
    const auto* table = reinterpret_cast<const uint8_t*>(pbmi) + header.biSize;
    if (usage == DIB_RGB_COLORS) {
      std::memcpy(colors.data(), table, colors.size() * sizeof(RGBQUAD));
    } else {
      // Indices into the DC's logical palette, which is the stock one.
      for (int i = 0; i < count; ++i) {
        // In this mode the table holds 16-bit indices instead of colours, hence the step of 2
        // bytes. An index of 20 or more takes entry 0, black.
        WORD index;
        std::memcpy(&index, table + 2 * i, sizeof index);
        colors[i] = StaticColors()[index < kStaticColorCount ? index : 0];
      }
    }
    SetColorTable(*bitmap, colors.data(), count);
  } else if (bits == 24) {
    bitmap->format = Rgb888Format(24);
  } else if (bitfields) {
    // The masks follow a 40-byte header, or are part of a larger one.
    const uint8_t* masks =
        header.biSize >= 52 ? reinterpret_cast<const uint8_t*>(pbmi) + 40 : afterHeader;
    uint32_t m[3];
    std::memcpy(m, masks, sizeof m);
    // An empty mask would leave its channel without any bits.
    if (!m[0] || !m[1] || !m[2]) return nullptr;
    // Supplies the depth; its masks are replaced by the caller's just below.
    bitmap->format = Rgb888Format(bits);
    bitmap->format.redMask = m[0];
    bitmap->format.greenMask = m[1];
    bitmap->format.blueMask = m[2];
    bitmap->compression = BI_BITFIELDS;
  } else if (bits == 16) {
    // 16-bit BI_RGB is 5-5-5, and the platform reports it as bit fields.
    bitmap->format = Rgb555Format();
    bitmap->compression = BI_BITFIELDS;
  } else {
    bitmap->format = Rgb888Format(32);
  }

  if (!AllocatePixels(*bitmap)) return nullptr;
  // Fetched now because the move below empties `bitmap`. The Bitmap object owns the pixels, so the
  // address holds until that object is destroyed.
  void* pixels = bitmap->bits.get();
  // When the table is full the bitmap is freed with its last reference, so `pixels` must not be
  // handed out without a handle.
  HBITMAP handle = Register(std::move(bitmap));
  if (handle && ppvBits) *ppvBits = pixels;
  return handle;
}
