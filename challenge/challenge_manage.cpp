/*
 * Runs a challenge attempt from level set-up to its outcome. Start copies the targets of the
 * catalogue row into the total fields, shows the counters that the kind needs and freezes time
 * until PlayGame. From then on Update drains the clock, while UpScore counts baskets by kind and
 * swaps the two hoops through ShowBlock, BringIn and MoveBlock. GlobalVariable::isChallengeOver is
 * the shared gate: once it is set the clock and the counters stand still, though the hoops go on
 * changing sides.
 */
#include "challenge/challenge_manage.h"

#include "core/events_manage.h"
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "court/court_fit.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/tween_targets.h"
#include "hud/clock_text.h"
#include "hud/scene_common.h"
#include "hud/tips.h"

#include <cmath>

using namespace engine;

namespace {

void SetText(Text* t, const std::string& s) {
  if (t) t->text = s;
}

SoundManage* Sound() { return SoundManage::Instance; }

// Builds rich text with the wanted number in green: 2 of 5 reads "2 / 5" with the 5 coloured.
std::string Target(int have, int want) {
  return std::to_string(have) + " / <color=#00FF00FF>" + std::to_string(want) + "</color>";
}

// Switches only the collider of the ring, so the hoop stays visible. ShowBlock turns it off as a
// hoop begins to leave and BringIn turns it on once a hoop has arrived.
void SetRingEnabled(GameObject* hoop, bool on) {
  if (GameObject* ring = hoop->Find("Ring"))
    if (auto* c = ring->GetComponent<Collider2D>()) c->SetEnabled(on);
}

// The wander of a hoop is told apart from its other motions, so it can be stopped on its own.
const void* WanderId(GameObject* hoop) { return &hoop->transform(); }

} // namespace

const char* ChallengeManage::KindName(ChallengeLevelType type) {
  switch (type) {
  case ChallengeLevelType::SCORE_TIME:
    return "SCORE_TIME";
  case ChallengeLevelType::PREFECT_TIMES:
    return "PREFECT_TIMES";
  case ChallengeLevelType::WHISTLE_MOVE:
    return "WHISTLE_MOVE";
  case ChallengeLevelType::LINE:
    return "LINE";
  }
  return "SCORE_TIME";
}

// Levels count from 1 and rows from 0, so level 1 reads row 0. The fallback is static because a
// reference to it is returned and must outlive the call.
const ProductConfig::ChallengeLevelProperty& ChallengeManage::Row() const {
  static const ProductConfig::ChallengeLevelProperty none;
  const auto& rows = ProductConfig::Challenges();
  const int i = GlobalVariable::challengeCurrentIndex - 1;
  if (i < 0 || i >= int(rows.size())) return none;
  return rows[size_t(i)];
}

std::string ChallengeManage::ShootText() const {
  return "HIT " + Target(tempShootTimes, totalShootTimes);
}
std::string ChallengeManage::PerfectText() const {
  return "PERFECT " + Target(tempPerfectTimes, totalPerfectTimes);
}
std::string ChallengeManage::WhistleText() const { return Target(tempWhistle, totWhistle); }

// ---------------------------------------------------------------- screen fit

float ChallengeManage::BgScaleFor(float r) {
  // The challenge's hoops are not placed by the screen shape, so its narrow screens keep the
  // default row.
  return ShapeOfScreen(r, false).bgScaleX;
}

void ChallengeManage::GetBgScale() {
  // Both sides are cast before dividing: as integers, 1080 / 1920 would give 0 instead of 0.5625.
  bgScaleXValue = BgScaleFor(float(Screen::width) / float(Screen::height));
}

void ChallengeManage::ScreenScale() {
  // The scale is relative to a height of 1920, so a screen 2400 high gives 1.25.
  GlobalVariable::scaleY = float(Screen::height) / 1920.0f;
  GetBgScale();
  ScaleBackground(gameBg, bgScaleXValue, float(Screen::width) / float(Screen::height));
}

void ChallengeManage::Awake() {
  ScreenScale();
  gm = this;
  mainCamera = Camera::main();
  playerBall = GameObject::FindWithTag("Player");
  scenes::JoinScene(this, "challenge", "ChallengeSaveMe",
                    &ChallengeManage::ChallengeSaveMeCallBack);
}

void ChallengeManage::OnDestroy() {
  scenes::LeaveScene(this, "ChallengeSaveMe");
  // Clears the pointer only if it is still this manager's own, so a newer manager that has already
  // taken gm keeps it.
  if (gm == this) gm = nullptr;
}

// ---------------------------------------------------------------- level set-up

void ChallengeManage::Start() {
  const auto& row = Row();
  if (GlobalVariable::challengeCurrentIndex < 1 ||
      GlobalVariable::challengeCurrentIndex > int(ProductConfig::Challenges().size()))
    Debug::LogWarning("Challenge level " + std::to_string(GlobalVariable::challengeCurrentIndex) +
                      " has no catalogue row; a default row is played");
  if (GlobalVariable::musicStatus && Sound()) Sound()->PlayChallengeBGM();
  const auto& balls = ProductConfig::Balls();
  const int b = GlobalVariable::currentPlayer ? GlobalVariable::currentPlayer->playerBallIndex : 0;
  // An index outside the ball catalogue leaves the ball with the sprite it already has.
  if (playerBall && b >= 0 && b < int(balls.size()))
    if (auto* sr = playerBall->GetComponent<SpriteRenderer>())
      sr->sprite = balls[size_t(b)].ballIcon;

  // A target of 0 means that the level does not use it: with totalTime at 0, for example, Update
  // never runs the clock.
  totalTime = float(row.time);
  totalScore = row.totalScore;
  totalShootTimes = row.shootTimes;
  totalPerfectTimes = row.perfectTimes;
  totWhistle = row.whistle;
  totalLife = row.life;
  switch (row.challengeType) {
  case ChallengeLevelType::SCORE_TIME:
    // A row of this kind may set a score, a number of baskets or both. With both set, UpScore
    // passes the attempt on whichever is reached first.
    if (totalScore > 0) {
      SetActiveIfAny(scoreObject, true);
      SetText(scoreTxt, "0");
    }
    if (totalShootTimes > 0) {
      SetActiveIfAny(shootTimes, true);
      SetText(shootText, ShootText());
    }
    if (totalTime > 0) {
      SetActiveIfAny(timeObject, true);
      tempTime = totalTime;
    }
    break;
  case ChallengeLevelType::PREFECT_TIMES:
    SetActiveIfAny(timeObject, true);
    SetActiveIfAny(perfectTimes, true);
    if (totalTime > 0) tempTime = totalTime;
    if (totalPerfectTimes > 0) SetText(prefectText, PerfectText());
    break;
  case ChallengeLevelType::WHISTLE_MOVE:
    if (totalTime > 0) {
      SetActiveIfAny(timeObject, true);
      tempTime = totalTime;
    }
    SetActiveIfAny(whistleTimes, true);
    SetText(whistleText, WhistleText());
    StartCoroutine(WhistleShow());
    break;
  case ChallengeLevelType::LINE:
    SetupLine();
    break;
  }
  if (totalTime > 0) {
    SetText(timeText, ClockText(tempTime));
    if (timeProgress) timeProgress->fillAmount = 1;
  }
  if (row.isOverturn && mainCamera) DORotate(mainCamera->transform(), 180, 0.5f);
  if (row.isObstacle) SetActiveIfAny(ObstacleLight, true);
  isMove = row.isMove;
  isLean = row.isLean;
  // Brings in the first hoop. If the opposite hoop is inactive there is nothing to slide out, and
  // ShowBlock goes straight to BringIn.
  ShowBlock(isLeft);
  SetActiveIfAny(touchScreen, true);
  GlobalVariable::callBackForChallenge = true;
  // The flag is global and outlives the scene. Without this reset, a replay after a finished
  // attempt would start with its clock and counters switched off.
  GlobalVariable::isChallengeOver = false;
  Time::timeScale = 0;
}

void ChallengeManage::PlayGame() {
  Time::timeScale = 1;
  SetActiveIfAny(touchScreen, false);
}

// ---------------------------------------------------------------- the clock

void ChallengeManage::Update() {
  const bool back = Input::GetKeyDown(KeyCode::Back) || Input::GetKeyDown(KeyCode::F12);
  // The back key is ignored while one of these panels is up, so a second press does not open the
  // pause panel again over it.
  const bool panelUp = (pausePanel && pausePanel->activeSelf()) ||
                       (loading && loading->activeSelf()) ||
                       (challengeTips && challengeTips->activeSelf());
  if (back && !panelUp) PauseGame();
  // Levels without a time limit leave here, which also keeps totalTime above zero for the division
  // below.
  if (GlobalVariable::isChallengeOver || totalTime <= 0) return;
  tempTime -= Time::deltaTime;
  if (tempTime <= 0) {
    if (GlobalVariable::vibrateStatus) Device::Vibrate();
    if (Sound()) Sound()->TimeUp();
    // Set so that the next frame returns early; otherwise the empty clock would report a failure
    // on every frame.
    GlobalVariable::isChallengeOver = true;
    ShowChallenge(false);
  }
  // An empty clock shows 0 and an empty bar rather than a count below zero.
  const float shown = std::max(tempTime, 0.0f);
  SetText(timeText, ClockText(shown));
  // The bar shows the share of time left: 15 s of 60 fills a quarter of it.
  if (timeProgress) timeProgress->fillAmount = shown / totalTime;
}

// ---------------------------------------------------------------- scoring

void ChallengeManage::UpScore(int amount, float delay) {
  (void)delay; // the hoop switch keeps its own timing
  // Flipped before ShowBlock at the end of this method, so that call brings in the side opposite
  // to the hoop just scored in.
  isLeft = !isLeft;
  // A ball that drops in after the attempt has ended only moves the hoop: the attempt has had
  // its one outcome, and a save-me continues from the counts it was offered with.
  if (!GlobalVariable::isChallengeOver) {
    switch (Row().challengeType) {
    case ChallengeLevelType::SCORE_TIME:
      if (totalShootTimes > 0) {
        tempShootTimes += 1;
        SetText(shootText, ShootText());
        // The score branch below may reach its own target on the same basket; Pass ignores the
        // second call.
        if (tempShootTimes >= totalShootTimes) Pass();
      }
      if (totalScore > 0) {
        EventsManage::GetInstance().TriigerEvent(EventsKey::GameScoreMessage,
                                                 EventData('+' + std::to_string(amount)));
        score += amount;
        SetText(scoreTxt, std::to_string(score));
        if (score >= totalScore) Pass();
      }
      break;
    case ChallengeLevelType::PREFECT_TIMES:
      // Only a basket worth 2 or more counts here. One worth 1 still changes the hoop but adds
      // nothing to the counter.
      if (amount >= 2) {
        tempPerfectTimes += 1;
        SetText(prefectText, PerfectText());
        if (tempPerfectTimes >= totalPerfectTimes) Pass();
      }
      break;
    // Baskets do not count in this kind. The pickups do, through AddWhistle, so a basket only
    // changes the hoop.
    case ChallengeLevelType::WHISTLE_MOVE:
      break;
    case ChallengeLevelType::LINE:
      if (totalShootTimes > 0) {
        tempShootTimes += 1;
        SetText(shootText, ShootText());
        if (tempShootTimes >= totalShootTimes) Pass();
      }
      break;
    }
  }
  ShowBlock(isLeft);
}

void ChallengeManage::Pass() {
  if (GlobalVariable::isChallengeOver) return;
  ShowChallenge(true);
  GlobalVariable::isChallengeOver = true;
}

// ---------------------------------------------------------------- the hoops

void ChallengeManage::ShowBlock(bool left) {
  // left names the hoop that comes in. With left true, goalObj[0] enters and goalObj[1] leaves.
  GameObject* in = goalObj[left ? 0 : 1];
  GameObject* out = goalObj[left ? 1 : 0];
  if (!in || !out) return;
  if (!out->activeSelf()) {
    in->SetActive(true);
    BringIn(in, left);
    return;
  }
  // The ring goes off at once, although the slide waits 0.5 s, so the hoop that is leaving cannot
  // register contacts in the meantime.
  SetRingEnabled(out, false);
  // The wander stops as the hoop starts to leave: left running it would fight the slide, and
  // completing it later would start it again on a hidden hoop.
  Tweens::KillTweensOf(WanderId(out));
  const Vec3 at = out->transform().position();
  const float edgeX = left ? 2.0f : -2.0f; // the outgoing hoop is on the other side
  TweenPtr slide = DOMove(out->transform(), {edgeX, at.y, 10}, 0.2f);
  slide->SetDelay(0.5f);
  Ref<GameObject> outRef(out), inRef(in);
  slide->OnComplete([this, outRef, inRef, left] {
    GameObject* o = outRef.get();
    GameObject* n = inRef.get();
    if (!o || !n) return;
    // ShowBoom switched this on for a basket. Left on, it would show again when the hoop next
    // comes back.
    if (GameObject* boom = o->Find("ExplosionMobile")) boom->SetActive(false);
    Tweens::KillTweensOf(o, true);
    o->SetActive(false);
    n->SetActive(true);
    BringIn(n, left);
  });
}

// Slides the hoop to a random place on its side, tilted by up to 25 degrees either way when the
// level leans. The ring is enabled and the wander begins only on arrival, 0.2 s later.
void ChallengeManage::BringIn(GameObject* hoop, bool left) {
  Transform& t = hoop->transform();
  if (isLean) DORotate(t, float(Random::Int(-25, 25)), 0.3f);
  const float x = left ? Random::Float(-1.32f, -1.0f) : Random::Float(1.0f, 1.32f);
  const float y = Random::Float(0.3f, 1.0f);
  Ref<GameObject> ref(hoop);
  DOMove(t, {x, y, 10}, 0.2f)->OnComplete([this, ref, left] {
    if (!ref) return;
    SetRingEnabled(ref.get(), true);
    if (isMove) MoveBlock(left);
  });
}

// One step of the wander: a pause of 0.5 to 1.5 s, a move of 0.2 to 0.6 s, then the next step from
// OnComplete. The id lets ShowBlock kill the tween without completing it, which breaks the chain.
void ChallengeManage::MoveBlock(bool left) {
  GameObject* hoop = goalObj[left ? 0 : 1];
  if (!hoop) return;
  const float x = left ? Random::Float(-1.2f, -0.8f) : Random::Float(0.8f, 1.2f);
  const float y = Random::Float(-0.4f, 1.0f);
  const float duration = Random::Float(0.2f, 0.6f);
  const float delay = Random::Float(0.5f, 1.5f);
  TweenPtr move = DOMove(hoop->transform(), {x, y, 0}, duration);
  move->SetDelay(delay).SetId(WanderId(hoop));
  move->OnComplete([this, left] { MoveBlock(left); });
}

// ---------------------------------------------------------------- taps, cheers, boom

void ChallengeManage::Click(Vec2 postion) {
  // Moves the tap light to the pointer. The position arrives in screen coordinates and must be
  // converted to the canvas's own before it can serve as an anchored position.
  if (!clickLight || !parentCanvas) return;
  Vec2 local;
  UI::ScreenPointToLocalPointInRectangle(parentCanvas, postion, mainCamera, local);
  clickLight->SetActive(true);
  if (auto* rt = clickLight->GetComponent<RectTransform>()) rt->anchoredPosition = local;
}

void ChallengeManage::ShowTip(int index) {
  if (!tips || index < 0 || index >= int(tipsSprite.size())) return;
  PlayTip(tips, tipsSprite[size_t(index)]);
}

void ChallengeManage::ShowBoom() {
  // A hoop that was just scored in stays active for the 0.7 s of delay and slide, so the effect
  // still shows on it after UpScore has begun the switch.
  for (GameObject* hoop : goalObj)
    if (hoop && hoop->activeSelf())
      if (GameObject* boom = hoop->Find("ExplosionMobile")) boom->SetActive(true);
}
