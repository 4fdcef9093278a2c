// A bare SDL window of the game's size drawing sprites, for as long as asked: the memory a
// window, its renderer and a screenful of pictures take without the game, and what such a frame
// costs. scripts/bench reads its peak resident size and its frame figures beside the game's.
//   hoophop_bare_window [seconds] [width] [height]
// At exit it prints {"frameCpuUs": {"p50": ..., "p99": ..., "max": ...}} (the first frame left
// out of the max, as the game's summary does).
#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

static double ThreadCpuMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int w = argc > 2 ? std::atoi(argv[2]) : 1080, h = argc > 3 ? std::atoi(argv[3]) : 1920;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r && window) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  // Forty 200-pixel sprites with soft edges, as many as a busy frame of the game shows.
  constexpr int Sprites = 40, Side = 200;
  std::vector<Uint32> pixels(size_t(Side) * Side);
  std::vector<SDL_Texture*> textures;
  for (int i = 0; i < Sprites; ++i) {
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x) {
        const int dx = x - Side / 2, dy = y - Side / 2, d2 = dx * dx + dy * dy;
        const Uint32 a = d2 < (Side / 2) * (Side / 2) ? 255 : 0;
        pixels[size_t(y) * Side + size_t(x)] =
            (a << 24) | Uint32((i * 37) & 255) << 16 | Uint32((x + i) & 255) << 8 | Uint32(y & 255);
      }
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Side, Side);
    SDL_UpdateTexture(t, nullptr, pixels.data(), Side * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures.push_back(t);
  }
  const Uint64 start = SDL_GetTicks64();
  bool running = true;
  std::vector<double> frames;
  for (int frame = 0; running && double(SDL_GetTicks64() - start) < seconds * 1000; ++frame) {
    const double t0 = ThreadCpuMicros();
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(r, 30, 42, 90, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < Sprites; ++i) {
      const SDL_Rect dst{(i * 97 + frame * 3) % (w - Side), (i * 211) % (h - Side), Side, Side};
      SDL_RenderCopy(r, textures[size_t(i)], nullptr, &dst);
    }
    SDL_RenderPresent(r);
    frames.push_back(ThreadCpuMicros() - t0);
    SDL_Delay(16);
  }
  if (frames.size() > 1) {
    const double worst = *std::max_element(frames.begin() + 1, frames.end());
    std::sort(frames.begin(), frames.end());
    auto at = [&](double q) {
      return frames[std::min(frames.size() - 1, size_t(q * frames.size()))];
    };
    std::printf("{\"frameCpuUs\": {\"p50\": %.1f, \"p99\": %.1f, \"max\": %.1f}}\n", at(0.5),
                at(0.99), worst);
  }
  for (SDL_Texture* t : textures)
    SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
