// The two mechanisms of their own that challenge kinds add: the drifting whistle pickup and
// the swinging line that hangs the balls of a line level.
#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "engine/random.h"
#include "engine/tween_targets.h"

using namespace engine;

// ---------------------------------------------------------------- whistle pickups

Routine ChallengeManage::WhistleShow() {
  co_await WaitForSeconds(Random::Float(0.5f, 1.5f));
  if (!whistle) co_return;
  GameObject* pickup = whistle(nullptr);
  if (!pickup) co_return;
  whistleObject = pickup;
  const int i = Random::Int(0, 1);
  const int j = Random::Int(0, 1);
  // A pickup starts at x -0.6 or 0.6 and y -1.25 or 1.25, the edges of the area that MoveWhisle
  // then lets it drift in.
  pickup->transform().SetPosition({whistlePostionX[size_t(i)], whistlePostionY[size_t(j)], 0});
  MoveWhisle();
}

// Each drift starts the next one when it completes, so a single call keeps the pickup moving, with
// a fresh target, duration and pause every time.
void ChallengeManage::MoveWhisle() {
  GameObject* pickup = whistleObject.get();
  if (!pickup) return; // the drift ends with its pickup
  const float x = Random::Float(-0.6f, 0.61f);
  const float y = Random::Float(-1.25f, 1.26f);
  const float duration = Random::Float(0.5f, 1.5f);
  const float delay = Random::Float(0.0f, 0.5f);
  TweenPtr drift = DOMove(pickup->transform(), {x, y, 0}, duration);
  drift->SetDelay(delay);
  drift->OnComplete([this] { MoveWhisle(); });
}

// Counts the pickup just taken, removes it and schedules the next one. The reference is cleared at
// once, so nothing uses the old pickup during the 0.5 to 1.5 s before WhistleShow makes another.
void ChallengeManage::CreateWhistle() {
  AddWhistle();
  if (GameObject* pickup = whistleObject.get()) GameObject::Destroy(pickup);
  whistleObject = nullptr;
  StartCoroutine(WhistleShow());
}

void ChallengeManage::AddWhistle() {
  // After the attempt has ended a pickup is still taken, but it counts for nothing.
  if (GlobalVariable::isChallengeOver) return;
  tempWhistle += 1;
  if (whistleText) whistleText->text = WhistleText();
  if (tempWhistle >= totWhistle) Pass();
}

// ---------------------------------------------------------------- the swinging line

void ChallengeManage::SetupLine() {
  if (line) line->SetActive(true);
  if (bola) bola->SetActive(false);
  if (ballLife) ballLife->SetActive(true);
  if (shootTimes) shootTimes->SetActive(true);
  tempLife = totalLife;
  if (shootText) shootText->text = ShootText();
  if (ballLifeText) ballLifeText->text = std::to_string(tempLife);
  HangBall();
  SwingLine();
}

void ChallengeManage::SwingLine() {
  if (!line) return;
  Transform& t = line->transform();
  // The first leg covers 45 degrees in 0.5 s and each later one 90 degrees in 1 s, so the line
  // keeps an even 90 degrees a second. isLineLeft flips at both ends of the swing: false on
  // reaching -45, true again on reaching 45.
  DORotate(t, -45, 0.5f)->SetEase(Ease::Linear).OnComplete([this, &t] {
    isLineLeft = !isLineLeft;
    TweenPtr swing = DORotate(t, 45, 1.0f);
    swing->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    swing->OnStepComplete([this] { isLineLeft = !isLineLeft; });
  });
}

void ChallengeManage::HangBall() {
  if (!line || !bolaChallenge) return;
  // The line is the ball's parent, so the ball swings with it, 0.9 below the line's origin.
  GameObject* ball = bolaChallenge(line);
  if (!ball) return;
  challengeBall = ball;
  if (auto* b = ball->GetComponent<BolaChallenge>()) b->isLine = true;
  ball->transform().SetLocalPosition({0, -0.9f, 0});
}

void ChallengeManage::UseLife() {
  tempLife -= 1;
  if (ballLifeText) ballLifeText->text = std::to_string(tempLife);
}

// Replaces the hanging ball but takes no life itself; UseLife does that. With no lives left the
// attempt fails, unless the baskets already reach the target or the attempt is over.
void ChallengeManage::LineReset() {
  if (GameObject* ball = challengeBall.get()) GameObject::Destroy(ball);
  challengeBall = nullptr;
  if (tempLife > 0) {
    HangBall();
  } else if (tempShootTimes < totalShootTimes && !GlobalVariable::isChallengeOver) {
    ShowChallenge(false);
    GlobalVariable::isChallengeOver = true;
  }
}
