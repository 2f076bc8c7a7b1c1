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

void LoadAndCheck(const char* path, int cx, int cy) {
  HANDLE image =
      LoadImageA(nullptr, path, IMAGE_BITMAP, cx, cy, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!image) return;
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::ScratchFile file(".bmp", data, size);
  if (!file.written()) return 0;
  LoadAndCheck(file.path(), 0, 0);
  if (size >= 2) {
    // Small sizes, up to 64 each way, one side possibly left as the file's.
    LoadAndCheck(file.path(), data[size - 1] % 65, data[size - 2] % 65);
  }
  return 0;
}
