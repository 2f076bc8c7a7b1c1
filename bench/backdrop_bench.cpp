// The backdrop: the 24-bit sheet stretched over a 1920 x 1080 32-bit
// surface, a huge 1-bit sheet shrunk onto it (its pixels combined as the
// default stretching mode does), beside one plain copy of such a frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "display/BitmapSurface.h"

namespace {

void BM_ReloadBitmapSurface(benchmark::State& state) {
  bench::UseAssets();
  testing_support::DirectDrawFixture directDraw;
  IDirectDrawSurface* target =
      directDraw.CreateSurface(bench::kScreenWidth, bench::kScreenHeight, 32);
  for (auto _ : state) {
    ReloadBitmapSurface(target, "basefont.bmp");
    benchmark::ClobberMemory();
  }
  target->Release();
}
BENCHMARK(BM_ReloadBitmapSurface)->Unit(benchmark::kMicrosecond);

// A 1-bit sheet of 16384 x 16384 pixels (32 MB), white with a black column
// in every 8, shrunk onto the screen: loading it and combining its pixels.
void BM_ReloadBitmapSurface_OneBitSheet(benchmark::State& state) {
  bench::UseAssets();
  const uint32_t side = 16384, stride = side / 8, colours = 2;
  const uint32_t offset = 14 + 40 + 4 * colours, size = offset + stride * side;
  std::vector<uint8_t> file(size, 0x7F);
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, size, 4);
  put(6, 0, 4);
  put(10, offset, 4);
  const uint32_t header[] = {40, side, side};
  for (int i = 0; i < 3; ++i) put(14 + 4 * i, header[i], 4);
  put(26, 1, 2);
  put(28, 1, 2);
  for (size_t at = 30; at < 54; ++at) file[at] = 0;
  put(46, colours, 4);
  put(54, 0x000000, 4);
  put(58, 0xFFFFFF, 4);
  if (FILE* f = std::fopen("onebit.bmp", "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  testing_support::DirectDrawFixture directDraw;
  IDirectDrawSurface* target =
      directDraw.CreateSurface(bench::kScreenWidth, bench::kScreenHeight, 32);
  for (auto _ : state) {
    ReloadBitmapSurface(target, "onebit.bmp");
    benchmark::ClobberMemory();
  }
  target->Release();
}
BENCHMARK(BM_ReloadBitmapSurface_OneBitSheet)->Unit(benchmark::kMillisecond);

void BM_Reference_FrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(bench::kScreenWidth * bench::kScreenHeight, 0x123456);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Reference_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
