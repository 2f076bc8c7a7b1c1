// The backdrop: the 24-bit sheet stretched over a 1920 x 1080 32-bit
// surface, beside one plain copy of such a frame.
#include <benchmark/benchmark.h>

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
