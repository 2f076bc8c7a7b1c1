// Colour matching and keying on each pixel format, and reading a metrics
// file of 256 records.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "display/BitmapSurface.h"
#include "font/GlyphMetrics.h"

namespace {

void BM_MatchSurfaceColor(benchmark::State& state) {
  testing_support::DirectDrawFixture directDraw;
  IDirectDrawSurface* surface = directDraw.CreateSurface(64, 64, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(MatchSurfaceColor(surface, RGB(255, 255, 255)));
  surface->Release();
}
BENCHMARK(BM_MatchSurfaceColor)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_SetSurfaceColorKey(benchmark::State& state) {
  testing_support::DirectDrawFixture directDraw;
  IDirectDrawSurface* surface = directDraw.CreateSurface(64, 64, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(SetSurfaceColorKey(surface, RGB(255, 255, 255)));
  surface->Release();
}
BENCHMARK(BM_SetSurfaceColorKey)->Arg(8)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_ReadGlyphMetrics256(benchmark::State& state) {
  testing_support::ScratchDirectory dir;
  std::string file;
  for (int c = 0; c < 256; ++c) {
    // Only the first record may describe white space; the others are all
    // visible, so each of the 256 records is one glyph's.
    int code = c == 0 ? 'A' : 33 + (c % 94);
    file += static_cast<char>(code);
    file += " " + std::to_string(c * 20) + " 0 " + std::to_string(c * 20 + 18) + " 26\n";
  }
  testing_support::WriteFile("Metrics.txt", file);
  RECT table[kGlyphCount];
  for (auto _ : state) {
    ReadGlyphMetrics("Metrics.txt", table);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReadGlyphMetrics256)->Unit(benchmark::kMicrosecond);

}  // namespace
