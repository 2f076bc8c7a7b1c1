// LoadImageA for bitmaps: a bitmap resource of a module, or a .bmp file,
// loaded into a bitmap of the file's own pixel format.
//
// Headers are checked here, and a bitmap whose pixels would not fit in
// memory is refused before anything is allocated for them. Uncompressed
// pixels are already laid out as a DIB's: their rows are copied as they
// are. Run-length compressed ones (BI_RLE8, BI_RLE4) are decoded by
// SDL2_image. The platform reads a file through its memory mapping: bytes
// missing at the end of the file's last page read as zeros (a file cut short
// in its pixels loads with black rows), and a header claiming more than that
// page holds fails (Wine then crashes; here the file is refused).
#include <windows.h>

#include <SDL_image.h>
#include <SDL_surface.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi32/bitmaps.h"
#include "gdi32/pixel_format.h"
#include "gdi32/stretch.h"
#include "kernel32/files.h"
#include "kernel32/resources.h"

namespace {

using standin::gdi::DwordStride;

// The most pixel bytes a loaded bitmap may have (as CreateDIBSection's).
constexpr uint64_t kMaxBitmapBytes = uint64_t{1} << 30;
constexpr size_t kFileHeaderSize = 14;
constexpr long kMaxFileSize = 1L << 30;
constexpr size_t kPageSize = 4096;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// What a checked header says about the pixels that follow it.
struct BmpLayout {
  int width = 0;
  int height = 0;  // positive; rows run bottom-up in the file unless topDown
  bool topDown = false;
  int bitsPerPixel = 0;
  bool is565 = false;  // 16-bit bit fields of 5-6-5
  bool rle = false;    // BI_RLE8 or BI_RLE4
  int colorCount = 0;  // entries of the colour table (indexed formats)
  size_t tableOffset = 0;
  size_t tableEntry = 4;  // bytes of a colour table entry: 3 in core headers
  size_t pixelOffset = 0;
};

bool ValidDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Checks a whole file image; a bfOffBits of 0 (or one that points into the
// headers) stands for the pixels right after the colour table.
std::optional<BmpLayout> CheckBmp(const uint8_t* data, size_t size) {
  if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const uint8_t* info = data + kFileHeaderSize;
  const uint32_t infoSize = U32(info);
  if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 &&
      infoSize != 124)
    return std::nullopt;
  if (kFileHeaderSize + infoSize > size) return std::nullopt;

  BmpLayout layout;
  int64_t width, height;
  uint16_t planes, bits;
  uint32_t compression = BI_RGB, colorsUsed = 0;
  if (infoSize == 12) {  // the OS/2 core header
    width = U16(info + 4);
    height = U16(info + 6);
    planes = U16(info + 8);
    bits = U16(info + 10);
  } else {
    width = static_cast<int32_t>(U32(info + 4));
    height = static_cast<int32_t>(U32(info + 8));
    planes = U16(info + 12);
    bits = U16(info + 14);
    compression = U32(info + 16);
    colorsUsed = U32(info + 32);
  }
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 || !ValidDepth(bits))
    return std::nullopt;
  const bool bitfields = compression == BI_BITFIELDS && (bits == 16 || bits == 32);
  // Run-length compressed rows always run bottom-up.
  layout.rle = height > 0 &&
               ((compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4));
  if (compression != BI_RGB && !bitfields && !layout.rle) return std::nullopt;
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  if (DwordStride(static_cast<int>(width), bits) * rows > kMaxBitmapBytes) return std::nullopt;
  // SDL2_image decodes runs into a byte a pixel beside the DIB, all at once;
  // a few hundred bytes of runs can claim any size (end of bitmap, deltas).
  // Beyond 2^27 pixels (a sheet of 11585 x 11585) that second copy is not
  // asked for: the bitmap is refused before anything is allocated, as one
  // the decoder cannot read is.
  constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 27;
  if (layout.rle && static_cast<uint64_t>(width) * rows > kMaxDecodedPixels) return std::nullopt;

  size_t tableOffset = kFileHeaderSize + infoSize;
  if (bitfields) {
    const uint8_t* masks = info + 40;
    if (infoSize == 40) tableOffset += 12;
    if (tableOffset > size) return std::nullopt;
    uint32_t red = U32(masks), green = U32(masks + 4), blue = U32(masks + 8);
    if (bits == 16) {
      layout.is565 = red == 0xF800 && green == 0x07E0 && blue == 0x001F;
      if (!layout.is565 && !(red == 0x7C00 && green == 0x03E0 && blue == 0x001F))
        return std::nullopt;
    } else if (!(red == 0xFF0000 && green == 0x00FF00 && blue == 0x0000FF)) {
      return std::nullopt;
    }
  }
  if (bits <= 8) {
    layout.colorCount = static_cast<int>(colorsUsed);
    if (colorsUsed == 0 || colorsUsed > (1u << bits)) layout.colorCount = 1 << bits;
    layout.tableEntry = infoSize == 12 ? 3 : 4;
    layout.tableOffset = tableOffset;
    if (tableOffset + layout.tableEntry * layout.colorCount > size) return std::nullopt;
    tableOffset += layout.tableEntry * layout.colorCount;
  }

  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height < 0 ? -height : height);
  layout.topDown = height < 0;
  layout.bitsPerPixel = bits;
  const uint32_t offBits = U32(data + 10);
  layout.pixelOffset = offBits >= tableOffset ? offBits : tableOffset;
  const size_t pixelBytes = layout.rle ? 2 : DwordStride(layout.width, bits) * layout.height;
  if (layout.pixelOffset > size || pixelBytes > size - layout.pixelOffset) return std::nullopt;
  return layout;
}

// SDL2 refuses a pixel whose index lies beyond a short colour table; the
// platform shows it black. So the table SDL2 sees is filled up with black to
// its full size (the bitmap keeps the file's own).
void FillUpColorTable(std::vector<uint8_t>& bytes, BmpLayout* layout) {
  const int full = layout->bitsPerPixel <= 8 ? 1 << layout->bitsPerPixel : 0;
  const uint32_t infoSize = U32(bytes.data() + kFileHeaderSize);
  if (layout->colorCount >= full || infoSize < 40) return;  // core headers have full tables
  const size_t tableEnd = kFileHeaderSize + infoSize + 4 * static_cast<size_t>(layout->colorCount);
  const size_t added = 4 * static_cast<size_t>(full - layout->colorCount);
  bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(tableEnd), added, 0);
  std::memset(bytes.data() + kFileHeaderSize + 32, 0, 4);  // biClrUsed 0: a full table
  layout->pixelOffset += added;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const char* name) {
  // A pipe or a device named like the bitmap is no bitmap file.
  std::vector<uint8_t> bytes;
  if (!standin::ReadRegularFile(name, &bytes, kMaxFileSize) || bytes.empty()) return std::nullopt;
  return bytes;
}

// A bitmap resource is a DIB without its file header: it gets one.
std::optional<std::vector<uint8_t>> ReadResource(HINSTANCE module, LPCSTR name) {
  standin::ResourceData resource = standin::FindModuleResource(module, RT_BITMAP, name);
  if (!resource) return std::nullopt;
  std::vector<uint8_t> bytes(kFileHeaderSize + resource.size, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  std::memcpy(&bytes[2], &size, 4);
  std::memcpy(bytes.data() + kFileHeaderSize, resource.data, resource.size);
  return bytes;  // bfOffBits 0: the pixels follow the colour table
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The header and colour table of a DIB in the file's own format.
struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

DibInfo InfoFor(const BmpLayout& layout, const uint8_t* file) {
  DibInfo info{};
  BITMAPINFOHEADER& h = info.header;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = layout.width;
  h.biHeight = layout.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(layout.bitsPerPixel);
  h.biCompression = BI_RGB;
  if (layout.bitsPerPixel <= 8) {
    h.biClrUsed = static_cast<DWORD>(layout.colorCount);
    for (int i = 0; i < layout.colorCount; ++i) {
      const uint8_t* entry = file + layout.tableOffset + layout.tableEntry * i;
      info.colors[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
    }
  } else if (layout.is565) {
    h.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.colors, masks, sizeof masks);
  }
  return info;
}

// A new bottom-up DIB section, zeroed, with its pixels' view.
HBITMAP NewDib(DibInfo info, int width, int height, standin::gdi::PixelView* view) {
  info.header.biWidth = width;
  info.header.biHeight = height;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 &bits, nullptr, 0);
  if (!dib) return nullptr;
  const int bpp = info.header.biBitCount;
  const auto stride = static_cast<ptrdiff_t>(DwordStride(width, bpp));
  view->width = width;
  view->height = height;
  view->stride = -stride;
  view->top = static_cast<uint8_t*>(bits) + (height - 1) * stride;
  view->format = bpp <= 8 ? standin::gdi::IndexedFormat(bpp, nullptr)
                 : bpp == 16
                     ? (info.header.biCompression == BI_BITFIELDS ? standin::gdi::Rgb565Format()
                                                                  : standin::gdi::Rgb555Format())
                     : standin::gdi::Rgb888Format(bpp);
  return dib;
}

// Uncompressed pixels: the file's rows are the DIB's rows, bottom-up unless
// the file's run top-down.
void CopyRows(const standin::gdi::PixelView& view, const uint8_t* file, const BmpLayout& layout) {
  const size_t stride = DwordStride(layout.width, layout.bitsPerPixel);
  const uint8_t* pixels = file + layout.pixelOffset;
  for (int row = 0; row < layout.height; ++row) {
    const int y = layout.topDown ? row : layout.height - 1 - row;
    std::memcpy(view.Row(y), pixels + stride * static_cast<size_t>(row), stride);
  }
}

// Run-length compressed pixels, decoded by SDL2_image into one colour index
// a byte; false when it cannot read them.
bool DecodeRle(std::vector<uint8_t>& bytes, BmpLayout layout, const standin::gdi::PixelView& view) {
  FillUpColorTable(bytes, &layout);
  const uint32_t offset = static_cast<uint32_t>(layout.pixelOffset);
  std::memcpy(bytes.data() + 10, &offset, 4);
  // IMG_LoadBMP_RW leaves its source open.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) return false;
  SurfacePtr decoded(IMG_LoadBMP_RW(source));
  SDL_RWclose(source);
  if (!decoded || decoded->w != layout.width || decoded->h != layout.height ||
      decoded->format->BytesPerPixel != 1)
    return false;
  SDL_LockSurface(decoded.get());
  for (int y = 0; y < layout.height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(decoded->pixels) + y * decoded->pitch;
    uint8_t* out = view.Row(y);
    if (layout.bitsPerPixel == 8) {
      std::memcpy(out, row, static_cast<size_t>(layout.width));
    } else {
      // Two pixels a byte; an odd last pixel fills the high half of one more.
      const int pairs = layout.width / 2;
      for (int i = 0; i < pairs; ++i)
        out[i] = static_cast<uint8_t>((row[2 * i] & 0xF) << 4 | (row[2 * i + 1] & 0xF));
      if (layout.width & 1) out[pairs] = static_cast<uint8_t>((row[layout.width - 1] & 0xF) << 4);
    }
  }
  SDL_UnlockSurface(decoded.get());
  return true;
}

// Copies `from` (deleted afterwards) onto the whole of `to`, scaled as the
// platform's LoadImageA scales: as StretchBlt in HALFTONE mode (under Wine).
HBITMAP CopyScaled(HBITMAP from, int fromWidth, int fromHeight, HBITMAP to, int width, int height) {
  HDC source = CreateCompatibleDC(nullptr);
  HDC target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, from);
  HGDIOBJ oldTarget = SelectObject(target, to);
  BOOL done = standin::gdi::Stretch(target, 0, 0, width, height, source, 0, 0, fromWidth,
                                    fromHeight, SRCCOPY, true);
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(from);
  if (!done) {
    DeleteObject(to);
    return nullptr;
  }
  return to;
}

}  // namespace

extern "C" HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy,
                                    UINT fuLoad) {
  // Icons and cursors come through LoadIconA and LoadCursorA.
  if (type != IMAGE_BITMAP || !name || cx < 0 || cy < 0) return nullptr;
  std::optional<std::vector<uint8_t>> bytes;
  if (fuLoad & LR_LOADFROMFILE) {
    if (IS_INTRESOURCE(name)) return nullptr;
    bytes = ReadWholeFile(name);
  } else if (hInst) {
    bytes = ReadResource(hInst, name);
  }
  if (!bytes || bytes->empty()) return nullptr;
  bytes->resize((bytes->size() + kPageSize - 1) / kPageSize * kPageSize, 0);
  std::optional<BmpLayout> layout = CheckBmp(bytes->data(), bytes->size());
  if (!layout) return nullptr;
  DibInfo info = InfoFor(*layout, bytes->data());
  standin::gdi::PixelView view;
  HBITMAP bitmap = NewDib(info, layout->width, layout->height, &view);
  if (!bitmap) return nullptr;
  if (!layout->rle) {
    CopyRows(view, bytes->data(), *layout);
  } else if (!DecodeRle(*bytes, *layout, view)) {
    DeleteObject(bitmap);
    return nullptr;
  }
  bytes.reset();

  const int width = cx ? cx : layout->width;
  const int height = cy ? cy : layout->height;
  if (width != layout->width || height != layout->height) {
    HBITMAP scaled = NewDib(info, width, height, &view);
    if (!scaled) {
      DeleteObject(bitmap);
      return nullptr;
    }
    bitmap = CopyScaled(bitmap, layout->width, layout->height, scaled, width, height);
    if (!bitmap) return nullptr;
  }
  if (!(fuLoad & LR_CREATEDIBSECTION)) {
    // Without LR_CREATEDIBSECTION the platform converts to the screen's format.
    HBITMAP device = standin::gdi::CreateScreenBitmap(width, height);
    if (!device) {
      DeleteObject(bitmap);
      return nullptr;
    }
    bitmap = CopyScaled(bitmap, width, height, device, width, height);
  }
  return bitmap;
}
