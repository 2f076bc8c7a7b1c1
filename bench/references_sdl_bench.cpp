// References measured with SDL2 itself, beside the program's figures: keyed
// blits of the same glyph rectangles, and the backdrop's scaled blit.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench_support.h"

namespace {

SDL_Surface* Screen() {
  return SDL_CreateRGBSurfaceWithFormat(0, bench::kScreenWidth, bench::kScreenHeight, 32,
                                        SDL_PIXELFORMAT_RGB888);
}

// Colour-keyed SDL blits of the glyphs that PrintText draws, from the sheet
// converted once to the screen's format.
void BM_Reference_SdlKeyedBlits(benchmark::State& state) {
  bench::UseAssets();
  testing_support::DirectDrawFixture directDraw;
  BitmapFont font(directDraw.get(), nullptr, "BaseFont");
  std::vector<bench::PlacedGlyph> placed = bench::Layout(font, bench::TypicalText(), 10, 10);
  SDL_Surface* loaded = SDL_LoadBMP("BaseFont.bmp");
  SDL_Surface* sheet = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_SetColorKey(sheet, SDL_TRUE, SDL_MapRGB(sheet->format, 255, 255, 255));
  SDL_Surface* screen = Screen();
  for (auto _ : state) {
    for (const bench::PlacedGlyph& g : placed) {
      SDL_Rect src{g.source.left, g.source.top, g.source.right - g.source.left,
                   g.source.bottom - g.source.top};
      SDL_Rect dst{g.x, g.y, 0, 0};
      SDL_BlitSurface(sheet, &src, screen, &dst);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * placed.size()));
  SDL_FreeSurface(screen);
  SDL_FreeSurface(sheet);
  SDL_FreeSurface(loaded);
}
BENCHMARK(BM_Reference_SdlKeyedBlits)->Unit(benchmark::kMicrosecond);

// SDL's scaled blit of the 24-bit sheet over a 1920 x 1080 32-bit surface.
void BM_Reference_SdlScaledBlit(benchmark::State& state) {
  bench::UseAssets();
  SDL_Surface* sheet = SDL_LoadBMP("BaseFont.bmp");
  SDL_Surface* screen = Screen();
  for (auto _ : state) {
    SDL_BlitScaled(sheet, nullptr, screen, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(screen);
  SDL_FreeSurface(sheet);
}
BENCHMARK(BM_Reference_SdlScaledBlit)->Unit(benchmark::kMicrosecond);

}  // namespace
