// The tween runner's frame cost with a busy screen's worth of tweens.
#include "engine/tween.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// 200 live tweens, as a busy screen might have: mostly floats and vectors looping forever
// (pulsing buttons, bobbing icons), plus a few short sequences, so every frame moves all of them.
void BM_TweenUpdate200(benchmark::State& state) {
  using namespace engine;
  Tweens::KillAll();
  std::vector<float> floats(120);
  std::vector<Vec3> vectors(60);
  std::vector<float> sequenced(40);
  for (size_t i = 0; i < floats.size(); ++i) {
    float* v = &floats[i];
    TweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.01f * float(i))
        ->SetLoops(-1, LoopType::Yoyo);
  }
  for (size_t i = 0; i < vectors.size(); ++i) {
    Vec3* v = &vectors[i];
    TweenVec3([v] { return *v; }, [v](Vec3 x) { *v = x; }, {1, 2, 3}, 0.7f + 0.01f * float(i))
        ->SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::OutBack);
  }
  for (size_t i = 0; i < sequenced.size(); i += 2) {
    float* a = &sequenced[i];
    float* b = &sequenced[i + 1];
    auto seq = MakeSequence();
    seq->Append(TweenFloat([a] { return *a; }, [a](float x) { *a = x; }, 1.0f, 0.3f))
        .Join(TweenFloat([b] { return *b; }, [b](float x) { *b = x; }, 1.0f, 0.6f))
        .AppendInterval(0.2f)
        .AppendCallback([] {});
    seq->SetLoops(-1, LoopType::Yoyo);
  }
  Tweens::Update(0.0f, 0.0f); // adopt them all before timing
  for (auto _ : state) {
    Tweens::Update(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(floats.data());
    benchmark::DoNotOptimize(vectors.data());
  }
  state.counters["tweens"] = double(Tweens::ActiveCount());
  Tweens::KillAll();
}
BENCHMARK(BM_TweenUpdate200);

} // namespace
