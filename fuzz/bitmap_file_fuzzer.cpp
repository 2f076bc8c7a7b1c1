// LoadImageA on arbitrary file contents, as the program loads its font sheet:
// from a file, as a DIB section, at the file's own size and at a size asked
// for (taken from the input's last two bytes, so that the seeds stay plain
// bitmap files). It must end, leak nothing, refuse what it cannot load, and
// give a bitmap whose every pixel byte is there.
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "headless.h"
#include "scratch_file.h"

namespace {

constexpr int kMaxKeptSide = 4096;

// Loads the file at cx x cy (0: the file's own) and checks what comes back;
// gives the loaded bitmap's size, or 0 x 0 when the file was refused.
SIZE LoadAndCheck(const char* path, int cx, int cy) {
  HANDLE image =
      LoadImageA(nullptr, path, IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!image) return SIZE{0, 0};
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  BITMAP bm{};
  if (GetObjectA(bitmap, sizeof bm, &bm) != sizeof bm) std::abort();
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || !bm.bmBits) std::abort();
  if ((cx && bm.bmWidth != cx) || (cy && bm.bmHeight != cy)) std::abort();
  // Every byte of every row must be there (ASan catches a short buffer).
  const auto* bits = static_cast<const volatile uint8_t*>(bm.bmBits);
  const size_t bytes = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight);
  uint8_t sink = 0;
  for (size_t i = 0; i < bytes; ++i) sink ^= bits[i];
  (void)sink;
  if (!DeleteObject(bitmap)) std::abort();
  return SIZE{bm.bmWidth, bm.bmHeight};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::ScratchFile file(".bmp", data, size);
  if (!file.written()) return 0;
  const SIZE own = LoadAndCheck(file.path(), 0, 0);
  if (size >= 2) {
    // Small sizes, up to 64 each way, one side possibly left as the file's.
    // A side is left as the file's only where the file's is at most 4096:
    // a bitmap of 64 rows of a claimed 2^24 columns is the caller's ask,
    // allocated as asked, and no fault of the file's.
    int cx = data[size - 1] % 65, cy = data[size - 2] % 65;
    if (own.cx > kMaxKeptSide) cx += !cx;
    if (own.cy > kMaxKeptSide) cy += !cy;
    LoadAndCheck(file.path(), cx, cy);
  }
  return 0;
}
