#include "challenge/challenge_bot.h"

#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"

#include <cmath>

using namespace engine;

namespace {

// What the bot knows of the court, in world units; it reads the rest from the scene.
constexpr float HopRise = 0.95f;       // how far one hop lifts the ball (a hop clears its speed)
constexpr float KeepAbove = 0.25f;     // it hops while the ball is lower than this over the ring
constexpr float DropZone = 0.35f;      // this close ahead of the ring it lets the ball fall in
constexpr float ObstacleClear = 0.22f; // from the bar's middle to the highest safe ball centre
constexpr float ReleaseSlack = 0.06f;  // how far off the ring's centre a release may land

GameObject* HoopInPlay(ChallengeManage& gm) {
  GameObject* hoop = gm.goalObj[gm.isLeft ? 0 : 1];
  return hoop && hoop->activeSelf() ? hoop : nullptr;
}

bool RingOpen(GameObject* hoop, Vec3& at) {
  GameObject* ring = hoop ? hoop->Find("Ring") : nullptr;
  auto* c = ring ? ring->GetComponent<Collider2D>() : nullptr;
  if (!c || !c->enabled()) return false;
  at = ring->transform().position();
  return true;
}

} // namespace

void ChallengeBot::Tap() {
  // The middle of the screen, well below the top strip that taps ignore; released next frame
  // so a button sees a whole press.
  Input::InjectPointerDown(Screen::width * 0.5f, Screen::height * 0.6f);
  releasePending_ = true;
}

void ChallengeBot::Tick(float dt) {
  if (releasePending_) {
    Input::InjectPointerUp(Screen::width * 0.5f, Screen::height * 0.6f);
    releasePending_ = false;
    return;
  }
  ChallengeManage* gm = ChallengeManage::gm;
  if (!gm) return;
  if (gm->loading && gm->loading->activeSelf()) return;
  if (gm->touchScreen && gm->touchScreen->activeSelf()) {
    startWait_ -= dt;
    if (startWait_ <= 0) {
      startWait_ = 0.6f;
      Tap();
    }
    return;
  }
  if (Time::timeScale <= 0 || GlobalVariable::isChallengeOver) return;
  if (lateRelease_ >= 0) {
    lateRelease_ -= dt * Time::timeScale;
    if (lateRelease_ < 0) Tap();
    return;
  }
  waitTime_ -= dt * Time::timeScale;
  if (waitTime_ > 0) return;
  const bool line = gm->Row().challengeType == ChallengeLevelType::LINE;
  if (line && WantsRelease()) {
    waitTime_ = 0.3f;
    if (pace_.releaseLate > 0)
      lateRelease_ = Random::Float(0, pace_.releaseLate);
    else
      Tap();
  } else if (!line && WantsHop()) {
    Tap();
    waitTime_ = Random::Float(pace_.minGap, pace_.maxGap);
  } else {
    waitTime_ = line ? 0 : 0.05f;
  }
}

bool ChallengeBot::WantsHop() {
  ChallengeManage& gm = *ChallengeManage::gm;
  GameObject* ballObj = gm.playerBall;
  BolaChallenge* ball = ballObj ? ballObj->GetComponent<BolaChallenge>() : nullptr;
  if (!ball || !ball->rb) return false;
  const Vec3 b = ballObj->transform().position();
  const float vy = ball->rb->velocity().y;
  if (gm.ObstacleLight && gm.ObstacleLight->activeSelf()) {
    const Vec3 o = gm.ObstacleLight->transform().position();
    if (b.y + HopRise > o.y - ObstacleClear) return false;
  }
  Vec3 target;
  GameObject* pickup = gm.whistleObject.get();
  if (gm.Row().challengeType == ChallengeLevelType::WHISTLE_MOVE) {
    // Rise to the pickup's height; the ball sweeps across to it on its way.
    if (!pickup) return b.y < 0 && vy <= 0;
    target = pickup->transform().position();
    return b.y < target.y && vy <= 0.5f;
  }
  if (!RingOpen(HoopInPlay(gm), target)) return b.y < 0 && vy <= 0;
  // Distance still to travel toward the ring in the hop direction, across the wrap if need be.
  float ahead = ball->kanan ? target.x - b.x : b.x - target.x;
  if (ahead < -0.1f) ahead += 2 * ball->posBatas;
  if (ahead < DropZone && b.y > target.y) return false; // over the ring: let it drop in
  return b.y < target.y + KeepAbove && vy <= 0.3f;
}

bool ChallengeBot::WantsRelease() {
  ChallengeManage& gm = *ChallengeManage::gm;
  GameObject* ballObj = gm.challengeBall.get();
  BolaChallenge* ball = ballObj ? ballObj->GetComponent<BolaChallenge>() : nullptr;
  if (!ball || !ball->rb || gm.tempLife <= 0) return false;
  if (ball->rb->bodyType != BodyType::Kinematic) return false; // in flight: wait for it
  Vec3 ring;
  if (!RingOpen(HoopInPlay(gm), ring)) return false;
  const Vec3 b = ballObj->transform().position();
  const float drop = b.y - ring.y;
  if (drop <= 0.05f) return false;
  // The release pushes sideways for one physics step; the ball then falls freely.
  const float vx = BolaChallenge::LineForce(ball->power, gm.isLineLeft).x * Time::fixedDeltaTime /
                   ball->rb->mass;
  const float g = -Physics2D::Gravity().y;
  const float t = std::sqrt(2 * drop / g);
  const float landX = b.x + vx * (t + Time::fixedDeltaTime);
  return std::abs(landX - ring.x) < ReleaseSlack;
}
