// The end of a challenge attempt: the pass and the progress it opens, the failure with its one
// save-me, and the pause panel with its ways out.
#include "challenge/bola_challenge.h"
#include "challenge/challenge_manage.h"
#include "core/global_variable.h"
#include "core/sound_manage.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/tween_targets.h"
#include "host/function_interface.h"
#include "hud/loading.h"
#include "persistence/game_data.h"

using namespace engine;

namespace {

SoundManage* Sound() { return SoundManage::Instance; }

void SetDesc(GameObject* panel, const std::string& text) {
  if (!panel) return;
  if (GameObject* d = panel->Find("Desc"))
    if (auto* t = d->GetComponent<Text>()) t->text = text;
}

// The panels' scale punch; real-time ones play while the game is paused.
// The card of a panel shakes; its dimmed backdrop stays put.
TweenPtr Punch(GameObject* panel, float seconds, Ease ease, bool realtime) {
  GameObject* card = panel->Find("Card");
  TweenPtr t = DOPunchScale((card ? card : panel)->transform(), {1, 1, 1}, seconds, 10, 1);
  t->SetEase(ease).SetRealtime(realtime);
  return t;
}

void ShowPanel(GameObject* panel, float seconds, Ease ease, bool realtime) {
  if (!panel) return;
  panel->SetActive(true);
  Punch(panel, seconds, ease, realtime);
}

void HidePanel(GameObject* panel) {
  if (!panel || !panel->activeSelf()) return;
  // The panel may be destroyed during the 0.2 s punch, so the closure holds a Ref and tests it
  // before switching anything off.
  Ref<GameObject> ref(panel);
  Punch(panel, 0.2f, Ease::OutBounce, true)->OnComplete([ref] {
    if (ref) ref->SetActive(false);
  });
}

} // namespace

// Leaves isChallengeOver to its callers, which test and set it so that an attempt is settled once.
// The first failure offers the save-me and sets isSaveMe; a later failure of the same manager
// finds it set and shows the final panel instead.
void ChallengeManage::ShowChallenge(bool isSuccess) {
  const int level = GlobalVariable::challengeCurrentIndex;
  if (isSuccess) {
    result = "pass";
    if (Sound()) Sound()->ChallengeSuccess();
    // Only a win at or above the newest open level moves the progress on. With
    // playerChallengeIndex at 5, passing level 5 makes it 6, which opens the button of level 6,
    // while replaying level 3 changes nothing.
    if (level >= GlobalVariable::playerChallengeIndex) {
      GlobalVariable::playerChallengeIndex += 1;
      if (GlobalVariable::gameInfo)
        GlobalVariable::gameInfo->totalChallenges = GlobalVariable::playerChallengeIndex;
      GameData::SetInt("ChallengeLevel", GlobalVariable::playerChallengeIndex);
      GameData::Save(false);
    }
    ShowPanel(challengeTips, 0.3f, Ease::OutQuad, false);
    FunctionInterface::FinishLevel(level);
    SetDesc(challengeTips, "Challenge Success!");
    return;
  }
  result = "fail";
  if (Sound()) Sound()->ChallengeFail();
  if (isSaveMe) {
    ShowPanel(challengeTips, 0.3f, Ease::OutQuad, false);
    SetDesc(challengeTips, "Challenge Fail!");
    FunctionInterface::FailLevel(level);
  } else {
    ShowSaveMe();
    isSaveMe = true;
  }
}

void ChallengeManage::ChallengeFailed() {
  if (GlobalVariable::isChallengeOver) return;
  ShowChallenge(false);
  GlobalVariable::isChallengeOver = true;
}

void ChallengeManage::ShowSaveMe() { ShowPanel(saveMePanel, 0.2f, Ease::InBounce, true); }

void ChallengeManage::ChallengeSaveMeOk() { FunctionInterface::ShowVideoAD("ChallengeSaveMe"); }

void ChallengeManage::ChallengeSaveMeClose() { ExitChallenge(); }

void ChallengeManage::ChallengeSaveMeCallBack() {
  // Only an open offer can be taken up: a late video result after the attempt was settled
  // (or left) changes nothing.
  if (!saveMePanel || !saveMePanel->activeSelf()) return;
  HidePanel(saveMePanel);
  // While this flag is set the clock stands still and baskets and pickups are not counted, so it
  // must be cleared for the attempt to go on. The counts reached so far are kept.
  GlobalVariable::isChallengeOver = false;
  result = "none";
  const auto& row = Row();
  if (row.challengeType == ChallengeLevelType::LINE) {
    // The lives are refilled before LineReset, which hangs a new ball only while tempLife is above
    // zero and could otherwise settle the attempt as failed again.
    if (totalLife > 0) tempLife = totalLife;
    if (ballLifeText) ballLifeText->text = std::to_string(tempLife);
    LineReset();
  } else {
    if (totalTime > 0) tempTime = totalTime;
    if (row.isObstacle && playerBall) {
      playerBall->transform().SetPosition({0, 1.1f, 0});
      if (auto* rb = playerBall->GetComponent<Rigidbody2D>()) rb->bodyType = BodyType::Dynamic;
    }
  }
  // The game waits behind the start overlay, as it does after Start, until PlayGame sets the scale
  // back to 1. The save-me panel can still close meanwhile because the punch in HidePanel runs in
  // real time.
  Time::timeScale = 0;
  if (touchScreen) touchScreen->SetActive(true);
}

void ChallengeManage::PauseGame() {
  Time::timeScale = 0;
  if (Sound()) Sound()->BtnClick();
  ShowPanel(pausePanel, 0.2f, Ease::InBounce, true);
}

void ChallengeManage::PauseResume() {
  Time::timeScale = 1;
  if (Sound()) Sound()->BtnBack();
  HidePanel(pausePanel);
}

void ChallengeManage::PauseMenu() {
  Time::timeScale = 1;
  if (Sound()) Sound()->BtnClick();
  // Switched off at once, without the closing punch of HidePanel, because the scene is about to be
  // left.
  if (pausePanel) pausePanel->SetActive(false);
  ExitChallenge();
}

void ChallengeManage::PauseReplay() {
  Time::timeScale = 1;
  if (Sound()) Sound()->BtnClick();
  if (pausePanel) pausePanel->SetActive(false);
  // The same scene index that Challenge::PlayChallenge opens. challengeCurrentIndex is not
  // touched, so the same level starts over.
  OpenLoading(2);
}

void ChallengeManage::ExitChallenge() { OpenLoading(0); }

void ChallengeManage::OpenLoading(int sceneIndex) { Loading::Open(loading, sceneIndex); }
