/*
 * Boots a headless game for a scenario, steps it by fixed frames with the bots ticking ahead of
 * the engine, and folds the physics bodies, scene facts and random state into one hash.
 */
#include "app/scenario.h"

#include "core/scene_facts.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"

using namespace engine;

namespace app {
namespace {

constexpr float HeadlessFrame = 1.0f / 60.0f; // seconds

} // namespace

Options BootOptions(const Scenario& s) {
  Options o;
  o.headless = true;
  o.seed = s.seed;
  o.startScene = 1;
  o.battle = s.battle;
  // Level 3 boots scene 2 with that level; 0 leaves scene 1.
  if (s.challengeLevel > 0) o.startScene = 2, o.challengeLevel = s.challengeLevel;
  o.networkOn = true;
  o.networkSet = true; // a lost network would stop a battle being played
  return o;
}

void ScenarioPlayer::BeforeFrame(float dt) {
  if (scenario_.autoplay) {
    // At a time scale of 0 this bot gets no time; the other one runs on unscaled time.
    bot_.Tick(dt * Time::timeScale);
    challengeBot_.Tick(dt);
  }
  if (!scenario_.endlessClocks) return;
  SceneFacts::ForEach([](SceneFacts& facts) { facts.KeepClocksFull(); });
}

void ScenarioPlayer::Frame() {
  Input::BeginFrame();
  BeforeFrame(HeadlessFrame);
  Engine::Frame(HeadlessFrame);
}

uint64_t WorldHash() {
  StateHash hash;
  for (const PhysicsBodyState& b : Physics2D::Bodies()) {
    hash.Add(b.position);
    hash.Add(b.angle);
    hash.Add(b.velocity);
    hash.Add(b.angularVelocity);
    hash.Add(b.awake);
    hash.Add(b.enabled);
  }
  SceneFacts::ForEach([&hash](SceneFacts& facts) { facts.AddToWorldHash(hash); });
  // Tells apart runs whose bodies agree but whose draws have diverged.
  hash.Add(Random::State());
  return hash.h;
}

} // namespace app
