// PrintText outside typewriter mode: a 1023-character text onto a
// 1920 x 1080 32-bit surface.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"

namespace {

// Setup, including building the font and counting its glyphs, stays outside the timed loop. Items
// are glyphs rather than calls, so the rate can be set beside that of the row-copy benchmark
// below.
void BM_PrintText(benchmark::State& state) {
  bench::UseAssets();
  testing_support::DirectDrawFixture directDraw;
  IDirectDrawSurface* target =
      directDraw.CreateSurface(bench::kScreenWidth, bench::kScreenHeight, 32);
  BitmapFont font(directDraw.get(), nullptr, "BaseFont");
  font.typewriterMode = 0;
  std::string text = bench::TypicalText();
  // Laid out at the same (10, 10) as the call being timed, so the count belongs to the glyphs of
  // that position.
  size_t glyphs = bench::Layout(font, text, 10, 10).size();
  for (auto _ : state) {
    font.PrintText(target, 10, 10, text.data());
    benchmark::ClobberMemory();
  }
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * glyphs));
  target->Release();
}
BENCHMARK(BM_PrintText)->Unit(benchmark::kMicrosecond);

// The floor: the same glyph rows copied with no key at all.
void BM_PrintText_FloorRowCopy(benchmark::State& state) {
  bench::UseAssets();
  testing_support::DirectDrawFixture directDraw;
  BitmapFont font(directDraw.get(), nullptr, "BaseFont");
  std::string text = bench::TypicalText();
  std::vector<bench::PlacedGlyph> placed = bench::Layout(font, text, 10, 10);
  // The sheet as 32-bit rows, the screen as a 32-bit frame.
  DDSURFACEDESC desc;
  // DirectDraw checks dwSize before it fills a description, so it has to be set before
  // GetSurfaceDesc.
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = sizeof desc;
  font.sheetSurface->GetSurfaceDesc(&desc);
  // Only the sheet's dimensions matter here: a plain copy costs the same for any pixel values, so
  // one filler colour does.
  std::vector<uint32_t> sheet(desc.dwWidth * desc.dwHeight, 0xFFFFFF);
  std::vector<uint32_t> screen(bench::kScreenWidth * bench::kScreenHeight);
  const int sheetWidth = static_cast<int>(desc.dwWidth);
  for (auto _ : state) {
    for (const bench::PlacedGlyph& g : placed) {
      const int w = g.source.right - g.source.left;
      // Source rows run from top up to but not including bottom. With top 32 and g.y 10, row 33
      // lands on screen row 11, which starts at element 11 * 1920 = 21120.
      for (int row = g.source.top; row < g.source.bottom; ++row)
        std::memcpy(&screen[(g.y + row - g.source.top) * bench::kScreenWidth + g.x],
                    &sheet[row * sheetWidth + g.source.left], w * sizeof(uint32_t));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * placed.size()));
}
BENCHMARK(BM_PrintText_FloorRowCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
