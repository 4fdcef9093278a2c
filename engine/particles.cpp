/*
 * Simulates and draws small sprite particles. Update ages and moves the living ones, removes those
 * past their lifetime and then turns the emission rate into a whole number of births for Emit.
 * Draw only reads that state and adds one quad per visible particle. Positions are world
 * coordinates taken at birth, so moving the emitter afterwards does not drag existing particles
 * along.
 */
#include "engine/particles.h"

#include "engine/random.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint8_t Lerp8(uint8_t a, uint8_t b, float t) { return uint8_t(a + (float(b) - float(a)) * t); }

// Particles are decoration: they draw from their own generator so that whether an effect is
// shown never changes the game's random draws.
uint64_t fxState = 0x243F6A8885A308D3ull;
// Xorshift step; the state must never be zero, or it would stay zero. The top 24 bits fit a float
// exactly, so dividing by 2^24 gives a fraction from 0 to just below 1.
float FxFloat(float a, float b) {
  fxState ^= fxState << 13;
  fxState ^= fxState >> 7;
  fxState ^= fxState << 17;
  return a + (b - a) * float(fxState >> 40) / float(1u << 24);
}

} // namespace

void ParticleSystem::Emit(int count) {
  const ParticleSettings& k = settings;
  const Vec3 origin = transform().position();
  for (int i = 0; i < count && int(particles_.size()) < k.maxParticles; ++i) {
    const float ang = (k.direction + FxFloat(-k.spread, k.spread)) * 3.14159265f / 180.0f;
    const float speed = FxFloat(k.speedMin, k.speedMax);
    Vec2 p = origin.xy();
    if (k.spawnRadius > 0) {
      // The square root spreads the points evenly over the disc; a plain random radius would crowd
      // them at the centre.
      const float a = FxFloat(0, 6.2831853f), r = k.spawnRadius * std::sqrt(FxFloat(0, 1));
      p = p + Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    particles_.push_back({p,
                          {std::cos(ang) * speed, std::sin(ang) * speed},
                          0,
                          FxFloat(k.lifetimeMin, k.lifetimeMax),
                          FxFloat(0, 360),
                          FxFloat(-180, 180)});
  }
}

void ParticleSystem::Update() {
  const ParticleSettings& k = settings;
  const float dt = k.scaledTime ? Time::deltaTime : Time::unscaledDeltaTime;
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.vel = p.vel + k.gravity * dt;
    p.pos = p.pos + p.vel * dt;
    p.rot += p.spin * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (k.emitting && k.emissionRate > 0) {
    // The fraction of a particle is carried over: 30 per second at a dt of 1/60 adds 0.5, so one
    // is born every second frame.
    carry_ += k.emissionRate * dt;
    const int n = int(carry_);
    carry_ -= float(n);
    Emit(n);
  }
}

void ParticleSystem::Draw(DrawList& list, const Affine2D& toPixels) {
  const ParticleSettings& k = settings;
  if (!sprite || !sprite->texture || particles_.empty()) return;
  static const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const Particle& p : particles_) {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    const float half = (k.startSize + (k.endSize - k.startSize) * t) * 0.5f;
    if (half <= 0) continue;
    const Color32 c{Lerp8(k.startColor.r, k.endColor.r, t), Lerp8(k.startColor.g, k.endColor.g, t),
                    Lerp8(k.startColor.b, k.endColor.b, t), Lerp8(k.startColor.a, k.endColor.a, t)};
    const Affine2D m = toPixels * Affine2D::TRS(p.pos, p.rot, {half, half});
    const Vec2 corners[4] = {m.Apply({-1, -1}), m.Apply({1, -1}), m.Apply({1, 1}),
                             m.Apply({-1, 1})};
    list.Quad(sprite->texture.get(), corners, uvs, c);
  }
}

} // namespace engine
