/*
 * Plays the rival's side by itself: Update runs its clock down and, at random short intervals,
 * asks ShouldHop whether to hop. A basket reports its points to GM, may shorten the clock, refills
 * it and reverses the direction. When the clock runs out, GM::RiavlGameOver is told once and the
 * rival stops.
 */
#include "shooting/bola_ai.h"

#include "core/global_variable.h"
#include "court/ball.h"
#include "court/court_fit.h"
#include "court/ring_latch.h"
#include "engine/random.h"
#include "engine/time.h"
#include "shooting/gm.h"

#include <cmath>

using namespace engine;

// With the hoop at 0.2 and the ball at 0.6 moving toward plus x, it hops at x = -0.3 but not at x
// = 0.1, where it is left to fall.
bool BolaAI::ShouldHop(float hy, Vec2 b, bool towardPlusX) {
  const bool notPastCentre = towardPlusX ? b.x <= 0 : b.x >= 0;
  return hy >= b.y || (b.y < 1.2f && std::abs(hy - b.y) > 0.3f && notPastCentre);
}

void BolaAI::Awake() {
  if (!GlobalVariable::isBattle) gameObject()->SetActive(false);
  rb = gameObject()->GetComponent<Rigidbody2D>();
}

void BolaAI::Start() {
  isPerfect = true;
  isGameOver = false;
  gameTime = maxTime;
  tempTimeReducePerScore = timeReducePerScore;
  waitTime = Random::Float(0.2f, 1.0f);
}

void BolaAI::Update() {
  GM* gm = GM::gm;
  if (!gm || !rb || GlobalVariable::isBattleOver || isGameOver) return;
  if (gameTime > 0) {
    gameTime -= Time::deltaTime;
    waitTime -= Time::deltaTime;
    if (waitTime <= 0) {
      const Vec3 p = transform().position();
      if (ShouldHop(gm->GetAIGoalPostionY(), p.xy(), kanan)) HopBall(*rb, power, kanan);
      waitTime = Random::Float(0.1f, 0.3f);
    }
  } else if (GlobalVariable::isBattle) {
    isGameOver = true;
    gm->RiavlGameOver();
  }
  WrapAcrossSides(transform(), posBatas, kanan);
}

void BolaAI::OnTriggerEnter2D(Collider2D& other) {
  GM* gm = GM::gm;
  if (!gm || other.gameObject()->tag != "AiRing" || !rb || rb->velocity().y >= 1) return;
  if (auto* latch = other.gameObject()->GetComponent<RingLatch>(); latch && !latch->TryCount())
    return;
  int points = 1;
  if (isPerfect) {
    perfectIndex += 1;
    points = perfectIndex * 2;
  } else {
    perfectIndex = 0;
  }
  gm->UpAiSocre(points, 0.5f);
  // Strictly above the threshold, unlike the player's clock.
  if (timeReducePerScore < float(gm->GetAiScore())) {
    // GM has already added the points, so this basket counts toward the threshold. A basket makes
    // one cut at most.
    maxTime -= timeReduceAmount;
    timeReducePerScore += tempTimeReducePerScore;
  }
  gameTime = maxTime;
  kanan = !kanan;
  waitTime = Random::Float(0.1f, 0.3f);
}

void BolaAI::OnCollisionEnter2D(Collision2D& collision) {
  const GameObject* other = collision.gameObject;
  if (!other) return;
  bool spoil = other->tag == "Ban";
  if (other->tag == "AiMetal") spoil = Random::Int(0, 99) >= 91;
  if (spoil) StartCoroutine(NotPerfectCD());
}

Routine BolaAI::NotPerfectCD() {
  isPerfect = false;
  co_await WaitForSeconds(0.75f);
  isPerfect = true;
}
