// The hoops every court hangs: the board, the rim ends, the ring that counts a basket, the
// flame of a perfect chain, and the step that moves play to the other hoop of a pair.
#pragma once

#include "engine/object.h"
#include "engine/render.h"
#include "engine/vec.h"

#include <array>
#include <string>

namespace engine {
class ParticleSystem;
}

// Physics layers: each ball meets only its own side's hoops, and never the other ball.
inline constexpr int PlayerLayer = 1;
inline constexpr int RivalLayer = 2;

/// World units from a hoop's centre to its board's far side.
inline constexpr float BoardOuterEdge = 0.195f;

struct HoopStyle {
  const char* color;    // "red", "green", "blue"
  const char* ringTag;  // "Ring" or "AiRing"
  const char* metalTag; // "Metal" or "AiMetal"
  int layer;
  bool rival;
};

/// A sprite object under `parent` (none: the scene's root), drawn `size` world units large.
engine::GameObject* MakeSprite(engine::GameObject* parent, const std::string& name,
                               const char* picture, engine::Vec2 size, int order,
                               engine::Vec3 pos = {});
/// A hoop drawn for the right side (mirror -1 puts it on the left): board, rim ends, ring trigger.
engine::GameObject* MakeHoop(engine::GameObject* parent, const std::string& name,
                             const HoopStyle& style, float mirror);

/// How a hoop's flames burn: particles per second, their speed (world units / s), how far from
/// the centre they start and how large they are (world units).
struct FlameLook {
  float rate;
  float speedMin, speedMax;
  float spawnRadius;
  float startSize, endSize;
};
/// Flames that rise from `parent` at the local place `at`, drawn over the front of the rim.
engine::ParticleSystem* MakeFlames(engine::GameObject* parent, const std::string& name,
                                   engine::Vec3 at, const FlameLook& look, bool emitting);

/// Moves play to the other hoop of the pair: hides the current one, draws the new one's height
/// from [-yRange, yRange], places it there (its x kept) and shows it. Returns that height.
float StepToNextHoop(const std::array<engine::GameObject*, 2>& hoops, int& current, float yRange);

/// Picks the hoop's picture: green in a battle, red in a single game; the rival's hoops keep
/// theirs.
class RingImage : public engine::Component {
public:
  engine::SpritePtr greenRing;
  engine::SpritePtr redRing;
  void Start() override;
};
