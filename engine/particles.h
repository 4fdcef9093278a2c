// A small particle emitter for fire trails, glows and bursts. Particles live in world space, so
// a trail stays behind a moving ball; their data is plain and contiguous.
#pragma once

#include "engine/render.h"

#include <vector>

namespace engine {

/// How an emitter makes its particles; written with designated initializers, in this order.
struct ParticleSettings {
  bool emitting = true;
  float emissionRate = 30; // particles per second while emitting
  int maxParticles = 200;
  float lifetimeMin = 0.4f, lifetimeMax = 0.8f; // seconds
  float speedMin = 0.1f, speedMax = 0.3f;       // world units per second
  float direction = 90;                         // degrees, 90 = up
  float spread = 30;                            // degrees either side
  Vec2 gravity{0, 0};                           // world units per second squared
  float spawnRadius = 0;                   // particles start within this distance of the object
  float startSize = 0.05f, endSize = 0.0f; // world units
  Color32 startColor{255, 255, 255, 255};
  Color32 endColor{255, 255, 255, 0};
  bool scaledTime = true;
};

class ParticleSystem : public Renderer2D {
public:
  SpritePtr sprite;
  ParticleSettings settings;

  void Emit(int count);
  void Clear() { particles_.clear(); }
  int ParticleCount() const { return int(particles_.size()); }

  void Update() override;
  void OnDisable() override { Clear(); }
  void Draw(DrawList& list, const Affine2D& worldToPixels) override;

private:
  struct Particle {
    Vec2 pos, vel;
    float age, life, rot, spin;
  };
  std::vector<Particle> particles_;
  float carry_ = 0;
};

} // namespace engine
