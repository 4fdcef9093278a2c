/*
 * Turns taps into hops while GM's clock runs, and reports the end once the clock is out and the
 * ball has no vertical speed. Ring contacts go from OnTriggerEnter2D to Basket, which works out
 * the points and passes them to GM::UpScore. The two paths meet in isPerfect, which a spoiling
 * collision clears for a while and Basket reads, and in kanan, the hop direction that a basket
 * reverses.
 */
#include "shooting/bola.h"

#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "court/ball.h"
#include "court/court_fit.h"
#include "court/ring_latch.h"
#include "engine/animator.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"
#include "host/advertisement.h"
#include "shooting/gm.h"

using namespace engine;

namespace {

SoundManage* Sound() { return SoundManage::Instance; }

} // namespace

void Bola::Awake() { rb = gameObject()->GetComponent<Rigidbody2D>(); }

void Bola::Start() {
  Advertisement::Initialize(Advertisement::GameId());
  auto& info = *GlobalVariable::gameInfo;
  const int own = GlobalVariable::currentPlayer->playerBallIndex;
  // The player's own ball is noted once, ball 3 as "#3". A ball on trial is not noted here.
  if (!isExist(std::to_string(own))) info.totalUseBall += '#' + std::to_string(own);
  // A trial index above zero replaces only the effects loaded below; zero means no trial.
  const int b = GlobalVariable::trialBallIndex > 0 ? GlobalVariable::trialBallIndex : own;
  LoadBallEffects(gameObject(), b, ps, normal);
  isPerfect = true;
}

void Bola::Update() {
  GM* gm = GM::gm;
  if (!gm || !rb) return;
  if (gm->curTime() > 0) {
    // Taps are dropped after the battle, while time is stopped, and in the top strip: with scaleY
    // at 1 a tap at y = 1799 hops and one at 1800 does not.
    const bool tap = !GlobalVariable::isBattleOver && Time::timeScale > 0 &&
                     Input::GetMouseButtonDown(0) &&
                     Input::mousePosition().y < GlobalVariable::scaleY * 1800.0f;
    if (tap) {
      gm->Click(Input::mousePosition());
      SaturatingAdd(GlobalVariable::gameInfo->totalClick, 1);
      if (Sound()) Sound()->ShootBall();
      HopBall(*rb, power, kanan);
    }
  } else if (rb->velocity().y == 0 && !GlobalVariable::isGameOver) {
    // Set before either screen is shown, so the end is reported once and not in each later frame.
    // As the ball must first lose its vertical speed, a shot still in the air at time-up can
    // score.
    GlobalVariable::isGameOver = true;
    if (GlobalVariable::isBattle)
      gm->ShowBattleResult();
    else
      gm->ShowSaveMe();
    if (Sound()) Sound()->TimeUp();
  }
  WrapAcrossSides(transform(), posBatas, kanan);
}

void Bola::OnTriggerEnter2D(Collider2D& other) {
  // The speed limit rejects a ball shooting up through the ring; one that falls or barely rises,
  // below 1, counts.
  if (other.gameObject()->tag == "Ring" && rb && rb->velocity().y < 1) {
    if (auto* latch = other.gameObject()->GetComponent<RingLatch>(); latch && !latch->TryCount())
      return;
    Basket(other);
    return;
  }
  if (other.gameObject()->tag == "Whistle") {
    if (Sound()) Sound()->Whistle();
    // Switched off before it is counted, so one whistle cannot be picked up twice.
    other.gameObject()->SetActive(false);
    if (GM::gm) GM::gm->AddWhistle();
  }
}

void Bola::Basket(Collider2D& ring) {
  GM* gm = GM::gm;
  if (!gm) return;
  if (Sound()) Sound()->HitNet();
  StepPerfectChain(isPerfect, perfectIndex, ps, normal, [&ring] {
    if (auto* anim = ring.gameObject()->GetComponentInParent<Animator>())
      anim->SetTrigger("Terbakar");
    if (Sound()) Sound()->BallBoom();
  });
  // The chain is stepped before this line. A perfect basket with perfectIndex at 3 gives 6 points;
  // a spoiled one gives 1, however long the chain was.
  const int points = isPerfect ? perfectIndex * 2 : 1;
  gm->UpScore(points, 0.5f);
  if (isPerfect) {
    SaturatingAdd(GlobalVariable::gameInfo->totalPrefectShoot, 1);
    if (perfectObj) {
      perfectObj->transform().SetPosition(transform().position());
      if (auto* anim = perfectObj->GetComponent<Animator>()) anim->SetTrigger("Perfect");
    }
    const std::string cheer = cheerGen();
    if (goalPerfectTxt) goalPerfectTxt->text = cheer + "\n+" + std::to_string(points);
    if (gm->canvasAnim) gm->canvasAnim->SetTrigger("PerfectStart");
    if (perfectTxt) perfectTxt->text = "PERFECT x" + std::to_string(perfectIndex);
    // Survives the end of a chain, since BattleWin reads it through GetMaxCombo for the reward.
    perfectMax = std::max(perfectMax, perfectIndex);
    if (GlobalVariable::vibrateStatus) Device::Vibrate();
    if (Sound()) Sound()->PlayTips();
  } else {
    perfectIndex = 0;
    if (perfectTxt) perfectTxt->text = "";
  }
  kanan = !kanan;
}

void Bola::OnCollisionEnter2D(Collision2D& collision) {
  const GameObject* other = collision.gameObject;
  if (!other) return;
  bool spoil = false;
  if (other->tag == "Ban") {
    if (Sound()) Sound()->HitBan();
    spoil = true;
  } else if (other->tag == "Ground") {
    if (Sound()) Sound()->HitGround();
  } else if (other->tag == "Metal") {
    if (Sound()) Sound()->HitMetal();
    const int draw = Random::Int(0, 99);
    // The front metal spoils far more often: a draw of 21 is enough there, while other metal needs
    // 91 or more.
    spoil = other->name == "MetalFront" ? draw >= 21 : draw >= 91;
  }
  if (spoil) StartCoroutine(NotPerfectCD());
}

// Waits without blocking the game. A basket during the wait is an ordinary one and also ends the
// chain.
Routine Bola::NotPerfectCD() {
  isPerfect = false;
  co_await WaitForSeconds(0.75f);
  isPerfect = true;
}

// One draw picks both the tip and the cheer, so it must stay within the ten entries of CheerTexts.
std::string Bola::cheerGen() {
  const int i = Random::Int(0, 9);
  if (GM::gm) GM::gm->ShowTip(i);
  return CheerTexts[i];
}

bool Bola::isExist(const std::string& index) const {
  return HasUsedBall(GlobalVariable::gameInfo->totalUseBall, std::string_view(index));
}

void Bola::Restart() {
  if (GM::gm) GM::gm->UpScore(0, 0);
  transform().SetPosition({0, 0, 0});
  if (rb) rb->SetVelocity({0, 1});
}

// Ends the running chain and hides its effects, but leaves perfectMax alone.
void Bola::SaveMeReset() {
  Restart();
  perfectIndex = 0;
  kanan = !kanan;
  SetActiveIfAny(ps, false);
  SetActiveIfAny(normal, false);
}

void Bola::Continue() { ShowAd(); }

void Bola::ShowAd() {
  Advertisement::Show(
      "rewardedVideo", [this](ShowResult r) { HandleShowResult(r); }, WeakSelf());
}

void Bola::HandleShowResult(ShowResult result) {
  switch (result) {
  case ShowResult::Failed:
    Debug::LogError("Video failed to show");
    break;
  case ShowResult::Skipped:
    Debug::LogWarning("Video was skipped - Do NOT reward the player");
    break;
  case ShowResult::Finished:
    // Only a video watched to the end restarts the ball, and unlike SaveMeReset this keeps the
    // running chain.
    Restart();
    kanan = !kanan;
    break;
  }
}
