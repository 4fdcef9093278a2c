// What SDL alone costs to start: the bare limit beside BM_BootToFirstFrame.
#include <SDL.h>
#include <benchmark/benchmark.h>

namespace {

// SDL's video started on the dummy driver, a window of the game's size, its renderer, one
// cleared frame shown, and everything closed again.
void BM_BareBoot(benchmark::State& state) {
  // SDL offers its dummy driver only when it is asked for by name.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  for (auto _ : state) {
    if (SDL_VideoInit("dummy") != 0) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer) {
      SDL_SetRenderDrawColor(renderer, 30, 42, 90, 255);
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
      SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_VideoQuit();
    if (!renderer) {
      state.SkipWithError("no window or renderer on the dummy video driver");
      break;
    }
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
}
BENCHMARK(BM_BareBoot)->Unit(benchmark::kMillisecond);

} // namespace
