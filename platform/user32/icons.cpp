/*
 * Turns icon resources into ARGB surfaces and hands out handles for icons and cursors. LoadIconA
 * searches a shared table first; on a miss it picks one image from the module's icon group,
 * decodes it and files the picture under a fresh handle, which IconSurface later maps back.
 * LoadCursorA allots handles from the same table but stores no picture. One mutex guards the
 * table. Resource lookup and decoding run outside it, so LoadIconA has to look in the table twice.
 */
#include "user32/icons.h"

#include <SDL_surface.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel32/resources.h"
#include "user32/resource_text.h"

namespace standin::user32 {
namespace {

struct Icon {
  SDL_Surface* picture = nullptr;
};

// `loaded` gives the handle for a key, `icons` the picture for a handle. Cursors are entered in
// `loaded` alone.
struct IconTable {
  std::mutex lock;
  std::map<uintptr_t, Icon> icons;
  std::map<std::string, uintptr_t> loaded;  // shared handles, by module and name
  // Handles are plain numbers rising by 4. The two ranges start 0x10000 apart, so 16384 icons fit
  // before they would reach the cursors' numbers.
  uintptr_t nextIcon = 0x30010;
  uintptr_t nextCursor = 0x40010;
};

// The table is allocated once and not destroyed, so it stays usable while other static objects are
// torn down at exit.
IconTable& Icons() {
  static IconTable* table = new IconTable;
  return *table;
}

// The kind keeps an icon and a cursor with the same id apart: cursor 32512 without a module
// becomes "cursor:0#32512". String names are put in upper case, so "Main" and "MAIN" share one
// handle.
std::string KeyOf(const char* kind, HINSTANCE instance, LPCSTR name) {
  std::string key = std::string(kind) + ":" + std::to_string(reinterpret_cast<uintptr_t>(instance));
  if (IS_INTRESOURCE(name)) return key + "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  for (const char* p = name; *p; ++p) key.push_back(static_cast<char>(::toupper(*p)));
  return key;
}

uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The group's image nearest to 32 x 32, with the most colours.
int ChooseIconId(const uint8_t* group, size_t size) {
  ResourceReader in(group, size);
  WORD reserved, type, count;
  // Type 1 marks an icon group; another type, or a header cut short, yields -1.
  if (!in.Word(&reserved) || !in.Word(&type) || !in.Word(&count) || type != 1) return -1;
  int best = -1, bestScore = -1;
  for (WORD i = 0; i < count; ++i) {
    // A directory cut short still yields the best entry read so far.
    if (in.Position() + 14 > size) return best;
    const uint8_t* e = group + in.Position();
    // The width is stored in one byte, where 0 stands for 256.
    int width = e[0] ? e[0] : 256;
    int bits = e[6] | e[7] << 8;
    int id = e[12] | e[13] << 8;
    // Width outweighs colour depth: 32 wide at 4 bits scores 100004, while 48 wide at 32 bits
    // scores 50000 - 1600 + 32 = 48432. On equal scores the earlier entry stays.
    int score = (width == 32 ? 100000 : 50000 - std::abs(width - 32) * 100) + bits;
    if (score > bestScore) {
      bestScore = score;
      best = id;
    }
    in.Skip(14);
  }
  return best;
}

}  // namespace

SDL_Surface* DecodeIconImage(const uint8_t* data, size_t size) {
  if (size < 40 || ReadU32(data) < 40) return nullptr;  // PNG images start otherwise
  uint32_t headerSize = ReadU32(data);
  int width = static_cast<int32_t>(ReadU32(data + 4));
  int height = static_cast<int32_t>(ReadU32(data + 8)) / 2;  // colour image and mask
  int bits = data[14] | data[15] << 8;
  uint32_t colorsUsed = ReadU32(data + 32);
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || headerSize > size) return nullptr;
  size_t colors = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
  // DIB rows are padded to 4 bytes: 20 pixels at 4 bits are 80 bits, which take 12 bytes.
  size_t colorStride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  // For 32 x 32 at 4 bits with a full table, the colours start at 40 + 16 * 4 = 104 and the mask
  // at 104 + 16 * 32 = 616.
  size_t colorOffset = headerSize + colors * 4;
  size_t maskOffset = colorOffset + colorStride * height;
  // Missing colour rows refuse the image, but a missing or short mask is tolerated and leaves the
  // picture opaque.
  if (maskOffset > size) return nullptr;
  bool hasMask = maskOffset + maskStride * height <= size;

  // SDL reads the colour image as a BMP file: the same header with the
  // image's own height, behind a file header.
  std::vector<uint8_t> bmp(14 + maskOffset);
  uint32_t fileSize = static_cast<uint32_t>(bmp.size());
  uint32_t pixelsAt = static_cast<uint32_t>(14 + colorOffset);
  uint8_t fileHeader[14] = {'B', 'M'};
  for (int i = 0; i < 4; ++i) {
    fileHeader[2 + i] = static_cast<uint8_t>(fileSize >> (8 * i));
    fileHeader[10 + i] = static_cast<uint8_t>(pixelsAt >> (8 * i));
  }
  std::memcpy(bmp.data(), fileHeader, 14);
  std::memcpy(bmp.data() + 14, data, maskOffset);
  for (int i = 0; i < 4; ++i) bmp[14 + 8 + i] = static_cast<uint8_t>(height >> (8 * i));
  std::memset(bmp.data() + 14 + 20, 0, 4);  // biSizeImage: computed by the reader

  SDL_Surface* image =
      SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1);
  if (!image) return nullptr;
  // The loop below writes whole 32-bit pixels, so whatever format SDL chose for the file is
  // converted first.
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(image);
  if (!picture) return nullptr;

  // The mask is a bitmap of its own that SDL has no reader for: transparent
  // where a bit is set (rows bottom-up, as in every DIB). A 32-bit image with
  // an alpha channel of its own keeps it.
  bool ownAlpha = false;
  // One non-zero alpha byte is enough to count as an alpha channel. If they are all zero the
  // picture would be invisible, so the mask decides instead.
  if (bits == 32) {
    const uint8_t* pixels = data + colorOffset;
    for (size_t i = 0; i < colorStride * height && !ownAlpha; i += 4) ownAlpha = pixels[i + 3] != 0;
  }
  if (bits == 32 && ownAlpha) return picture;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
  SDL_LockSurface(picture);
  for (int y = 0; y < height; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch);
    // The surface runs top-down, so row 0 takes the mask's last row. Within a row the highest bit
    // is the leftmost pixel: x = 10 tests 0x20 in byte 1.
    const uint8_t* mask = data + maskOffset + maskStride * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      bool transparent = hasMask && (mask[x / 8] & (0x80 >> (x % 8)));
      row[x] = transparent ? 0 : (row[x] | 0xFF000000u);
    }
  }
  SDL_UnlockSurface(picture);
  return picture;
}

SDL_Surface* IconSurface(HICON icon) {
  IconTable& table = Icons();
  std::lock_guard<std::mutex> guard(table.lock);
  // An unknown handle gives null too, and so does a cursor's, as cursors have no entry here.
  auto it = table.icons.find(reinterpret_cast<uintptr_t>(icon));
  return it == table.icons.end() ? nullptr : it->second.picture;
}

}  // namespace standin::user32

using namespace standin;
using namespace standin::user32;

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!lpIconName) return nullptr;
  IconTable& table = Icons();
  std::string key = KeyOf("icon", hInstance, lpIconName);
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.loaded.find(key);
    if (it != table.loaded.end()) return reinterpret_cast<HICON>(it->second);
  }
  Icon icon;
  if (!hInstance) {
    // The platform's standard icons: IDI_APPLICATION and its siblings.
    uintptr_t id = reinterpret_cast<uintptr_t>(lpIconName);
    // A standard icon gets a handle with a null picture; names and ids outside this range fail.
    if (!IS_INTRESOURCE(lpIconName) || id < 32512 || id > 32518) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return nullptr;
    }
  } else {
    ResourceData group = FindModuleResource(hInstance, RT_GROUP_ICON, lpIconName);
    int id = group ? ChooseIconId(group.data, group.size) : -1;
    ResourceData image =
        id >= 0 ? FindModuleResource(hInstance, RT_ICON, MAKEINTRESOURCEA(id)) : ResourceData{};
    if (!image) {
      SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
      return nullptr;
    }
    // An image that cannot be decoded does not fail the load: the handle is still issued, with a
    // null picture.
    icon.picture = DecodeIconImage(image.data, image.size);
  }
  std::lock_guard<std::mutex> guard(table.lock);
  // Another thread may have loaded the same icon while the lock was free. Its handle wins and this
  // picture is freed, so a key keeps one handle.
  auto it = table.loaded.find(key);
  if (it != table.loaded.end()) {
    SDL_FreeSurface(icon.picture);
    return reinterpret_cast<HICON>(it->second);
  }
  uintptr_t handle = table.nextIcon;
  table.nextIcon += 4;
  table.icons[handle] = icon;
  table.loaded[key] = handle;
  return reinterpret_cast<HICON>(handle);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  // Only the platform's standard cursors: the module holds none, and the
  // backend's window keeps the desktop's arrow.
  uintptr_t id = reinterpret_cast<uintptr_t>(lpCursorName);
  if (hInstance || !IS_INTRESOURCE(lpCursorName) || id < 32512 || id > 32651) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  IconTable& table = Icons();
  std::string key = KeyOf("cursor", nullptr, lpCursorName);
  // Nothing slow happens between lookup and insertion, so one lock covers both and a repeated call
  // gets the same handle.
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.loaded.find(key);
  if (it != table.loaded.end()) return reinterpret_cast<HCURSOR>(it->second);
  uintptr_t handle = table.nextCursor;
  table.nextCursor += 4;
  table.loaded[key] = handle;
  return reinterpret_cast<HCURSOR>(handle);
}

}  // extern "C"
