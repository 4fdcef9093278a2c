#include "app/scenario.h"

#include "challenge/challenge_manage.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "shooting/bola_ai.h"
#include "shooting/gm.h"

#include <algorithm>
#include <cstring>

using namespace engine;

namespace app {
namespace {

constexpr float HeadlessFrame = 1.0f / 60.0f; // seconds

// FNV-1a over the bytes of plain values: the same on every platform for the same bits.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  template <class T> void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes)
      h = (h ^ b) * 1099511628211ull;
  }
};

} // namespace

Options BootOptions(const Scenario& s) {
  Options o;
  o.headless = true;
  o.seed = s.seed;
  o.startScene = 1;
  o.battle = s.battle;
  if (s.challengeLevel > 0) o.startScene = 2, o.challengeLevel = s.challengeLevel;
  o.networkOn = true;
  o.networkSet = true; // a lost network would stop a battle being played
  return o;
}

void ScenarioPlayer::BeforeFrame(float dt) {
  if (scenario_.autoplay) {
    bot_.Tick(dt * Time::timeScale);
    challengeBot_.Tick(dt);
  }
  if (!scenario_.endlessClocks) return;
  if (ChallengeManage* cm = ChallengeManage::gm) {
    // A challenge neither passes nor fails: full clock and lives, nothing counted.
    cm->tempTime = cm->totalTime;
    cm->tempLife = std::max(cm->tempLife, cm->totalLife);
    cm->score = cm->tempShootTimes = cm->tempPerfectTimes = cm->tempWhistle = 0;
    return;
  }
  GM* gm = GM::gm;
  if (!gm) return;
  gm->time = gm->maxTime;
  if (!rival_ && gm->aiBall) rival_ = gm->aiBall->gameObject()->GetComponent<BolaAI>();
  if (rival_) rival_->gameTime = rival_->maxTime;
}

void ScenarioPlayer::Frame() {
  Input::BeginFrame();
  BeforeFrame(HeadlessFrame);
  Engine::Frame(HeadlessFrame);
}

uint64_t WorldHash() {
  Hasher hash;
  for (const PhysicsBodyState& b : Physics2D::Bodies()) {
    hash.Add(b.position);
    hash.Add(b.angle);
    hash.Add(b.velocity);
    hash.Add(b.angularVelocity);
    hash.Add(b.awake);
    hash.Add(b.enabled);
  }
  if (const GM* gm = GM::gm) {
    hash.Add(gm->score);
    hash.Add(gm->aiScore);
    hash.Add(gm->time);
    hash.Add(gm->curGoal);
    hash.Add(gm->goalPostionY);
  }
  hash.Add(Random::State());
  return hash.h;
}

} // namespace app
