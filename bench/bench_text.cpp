// Text on the two font libraries: the desktop's SDL_ttf and the browser's stb_truetype, run
// side by side on the desktop. A label as the UI draws it when its text changes (and the first
// time, fonts not open yet), a word as the pictures paint it, and every picture of the game made
// afresh (fonts opened again each time).
#include "content/pictures.h"
#include "engine/font_backend.h"
#include "engine/text_raster.h"

#include <benchmark/benchmark.h>

namespace {

using engine::FontBackend;

struct UseFonts {
  explicit UseFonts(FontBackend& fonts) { engine::UseFontBackend(fonts); }
  ~UseFonts() { engine::UseFontBackend(engine::PlatformFonts()); }
};

void BM_TextLabel(benchmark::State& state, FontBackend& (*fonts)()) {
  UseFonts use(fonts());
  engine::TextStyle style;
  style.sizePx = 56;
  style.outlinePx = 4;
  style.shadowPx = 3;
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::RasterizeText("<color=#FFD23F>x2</color> PERFECT", style));
}
BENCHMARK_CAPTURE(BM_TextLabel, sdl_ttf, &engine::SdlTtfFonts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextLabel, stb, &engine::StbFonts)->Unit(benchmark::kMicrosecond);

// The same label with nothing open yet: the font file read and its glyphs drawn afresh, as the
// first texts of a start.
void BM_TextLabelFirstDraw(benchmark::State& state, FontBackend& (*fonts)()) {
  UseFonts use(fonts());
  engine::TextStyle style;
  style.sizePx = 56;
  style.outlinePx = 4;
  style.shadowPx = 3;
  for (auto _ : state) {
    engine::ResetTextFonts();
    benchmark::DoNotOptimize(engine::RasterizeText("<color=#FFD23F>x2</color> PERFECT", style));
  }
}
BENCHMARK_CAPTURE(BM_TextLabelFirstDraw, sdl_ttf, &engine::SdlTtfFonts)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextLabelFirstDraw, stb, &engine::StbFonts)->Unit(benchmark::kMicrosecond);

void BM_PictureWord(benchmark::State& state, FontBackend& (*fonts)()) {
  UseFonts use(fonts());
  engine::LineCoverage coverage;
  for (auto _ : state) {
    engine::RasterizeLineCoverage("GREAT", 84, 6, coverage);
    benchmark::DoNotOptimize(coverage);
  }
}
BENCHMARK_CAPTURE(BM_PictureWord, sdl_ttf, &engine::SdlTtfFonts)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PictureWord, stb, &engine::StbFonts)->Unit(benchmark::kMicrosecond);

void BM_MakeAllPictures(benchmark::State& state, FontBackend& (*fonts)()) {
  UseFonts use(fonts());
  for (auto _ : state) {
    engine::ResetTextFonts();
    for (const std::string& name : content::PictureNames())
      benchmark::DoNotOptimize(content::MakePicture(name));
  }
}
BENCHMARK_CAPTURE(BM_MakeAllPictures, sdl_ttf, &engine::SdlTtfFonts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_MakeAllPictures, stb, &engine::StbFonts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
