#include "challenge/bola_challenge.h"

#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "court/ball.h"
#include "court/court_fit.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/time.h"

using namespace engine;

namespace {

SoundManage* Sound() { return SoundManage::Instance; }

} // namespace

Vec2 BolaChallenge::LineForce(float p, bool lineLeft) {
  return {lineLeft ? -p * 1.5f : p * 1.5f, 0};
}

void BolaChallenge::Awake() { rb = gameObject()->GetComponent<Rigidbody2D>(); }

void BolaChallenge::Start() {
  const int b = GlobalVariable::currentPlayer ? GlobalVariable::currentPlayer->playerBallIndex : 0;
  LoadBallEffects(gameObject(), b, ps, normal);
  isPerfect = true;
  const auto* manager = ChallengeManage::gm;
  if (!manager) return;
  kanan = manager->Row().isReverse;
  if (manager->Row().challengeType == ChallengeLevelType::LINE) isLine = true;
}

void BolaChallenge::Update() {
  ChallengeManage* gm = ChallengeManage::gm;
  if (GlobalVariable::isChallengeOver || !gm || !rb) return;
  const bool tap = Time::timeScale > 0 && Input::GetMouseButtonDown(0) &&
                   Input::mousePosition().y < GlobalVariable::scaleY * 1800.0f;
  // With no life left a tap has nothing to spend: it neither pushes the ball nor counts.
  if (tap && !(isLine && gm->tempLife <= 0)) {
    gm->Click(Input::mousePosition());
    if (Sound()) Sound()->ShootBall();
    if (isLine)
      Release();
    else
      HopBall(*rb, power, kanan);
  }
  WrapAcrossSides(transform(), posBatas, kanan);
}

void BolaChallenge::Release() {
  ChallengeManage* gm = ChallengeManage::gm;
  gm->UseLife();
  rb->bodyType = BodyType::Dynamic;
  if (transform().parent()) transform().SetParent(nullptr, true);
  rb->AddForce(LineForce(power, gm->isLineLeft), ForceMode2D::Force);
}

void BolaChallenge::OnTriggerEnter2D(Collider2D& other) {
  ChallengeManage* gm = ChallengeManage::gm;
  if (!gm || !rb) return;
  const std::string& tag = other.gameObject()->tag;
  if (tag == "Ring" && rb->velocity().y < 1) {
    Basket();
    return;
  }
  if (tag == "Whistle") {
    if (Sound()) Sound()->Whistle();
    gm->CreateWhistle();
  }
}

void BolaChallenge::Basket() {
  ChallengeManage* gm = ChallengeManage::gm;
  if (Sound()) Sound()->HitNet();
  if (isLine) {
    gm->UpScore(1, 0.5f);
    kanan = !kanan;
    return;
  }
  StepPerfectChain(isPerfect, perfectIndex, ps, normal, [gm] {
    if (Sound()) Sound()->BallBoom();
    gm->ShowBoom();
  });
  if (perfectObj) {
    perfectObj->transform().SetPosition(transform().position());
    if (auto* anim = perfectObj->GetComponent<Animator>()) anim->SetTrigger("Perfect");
  }
  gm->UpScore(isPerfect ? perfectIndex * 2 : 1, 0.5f);
  if (isPerfect) {
    cheerGen();
    if (perfectTxt) perfectTxt->text = "PERFECT x" + std::to_string(perfectIndex);
    if (GlobalVariable::vibrateStatus) Device::Vibrate();
    if (Sound()) Sound()->PlayTips();
  } else {
    perfectIndex = 0;
    if (perfectTxt) perfectTxt->text = "";
  }
  kanan = !kanan;
}

void BolaChallenge::OnCollisionEnter2D(Collision2D& collision) {
  const GameObject* other = collision.gameObject;
  ChallengeManage* gm = ChallengeManage::gm;
  if (!other || !gm) return;
  const std::string& tag = other->tag;
  if (tag == "Ban") {
    if (Sound()) Sound()->HitBan();
  } else if (tag == "Ground") {
    if (Sound()) Sound()->HitGround();
    if (isLine) ResetBall();
  } else if (tag == "Metal") {
    if (Sound()) Sound()->HitMetal();
  } else if (tag == "ChallengeObstacle") {
    if (!GlobalVariable::isChallengeOver) {
      if (rb) rb->bodyType = BodyType::Static;
      gm->ChallengeFailed();
    }
  }
  StartCoroutine(NotPerfectCD());
}

Routine BolaChallenge::NotPerfectCD() {
  isPerfect = false;
  co_await WaitForSeconds(0.75f);
  isPerfect = true;
}

void BolaChallenge::cheerGen() {
  const int i = Random::Int(0, 9);
  if (ChallengeManage::gm) ChallengeManage::gm->ShowTip(i);
}

void BolaChallenge::ResetBall() {
  if (ChallengeManage::gm) ChallengeManage::gm->LineReset();
}
